/*
 * Decodes the AND, OR, EOR and NOT families, including the immediate forms that write CCR or SR.
 * Apart from those status forms, the rows instantiate the shared formatter templates. The template
 * arguments fix the mnemonic, size and operand order, so they have to agree with the size and
 * direction bits in the match value beside them.
 */
#include <array>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"

namespace {

using enum OperandSize;

// "andi    #$%x, CCR" (the low byte of the word) or "andi    #$%x, SR".
template <FixedName Name, OperandSize Size, FixedName Register>
std::string immediate_to_status(DecodeContext& context) {
    const std::string source = immediate_text(context, Size);
    return column(Name.view()) + source + ", " + std::string(Register.view());
}

// The last column is the set of allowed addressing modes. 0xBFF leaves out An, 0xBF8 also
// PC-relative and immediate, and 0x3F8 Dn as well, which is why 0xC141 is not an and.w to D1 but
// exg D0, D1. The status opcodes lie within the range of the immediate rows, yet the two never
// compete: 0x023C has the operand field 0x3C (immediate), whose bit 0x004 is missing from 0xBF8.
constexpr auto rows = std::to_array<DecoderRow>({
    {&ea_to_register<"and", byte, false>, 0xF1C0, 0xC000, 0xBFF},
    {&ea_to_register<"and", word, false>, 0xF1C0, 0xC040, 0xBFF},
    {&ea_to_register<"and", longword, false>, 0xF1C0, 0xC080, 0xBFF},
    {&register_to_ea<"and", byte>, 0xF1C0, 0xC100, 0x3F8},
    {&register_to_ea<"and", word>, 0xF1C0, 0xC140, 0x3F8},
    {&register_to_ea<"and", longword>, 0xF1C0, 0xC180, 0x3F8},
    {&ea_to_register<"or", byte, false>, 0xF1C0, 0x8000, 0xBFF},
    {&ea_to_register<"or", word, false>, 0xF1C0, 0x8040, 0xBFF},
    {&ea_to_register<"or", longword, false>, 0xF1C0, 0x8080, 0xBFF},
    {&register_to_ea<"or", byte>, 0xF1C0, 0x8100, 0x3F8},
    {&register_to_ea<"or", word>, 0xF1C0, 0x8140, 0x3F8},
    {&register_to_ea<"or", longword>, 0xF1C0, 0x8180, 0x3F8},
    {&register_to_ea<"eor", byte>, 0xF1C0, 0xB100, 0xBF8},
    {&register_to_ea<"eor", word>, 0xF1C0, 0xB140, 0xBF8},
    {&register_to_ea<"eor", longword>, 0xF1C0, 0xB180, 0xBF8},

    {&immediate_to_ea<"andi", byte, false>, 0xFFC0, 0x0200, 0xBF8},
    {&immediate_to_ea<"andi", word, false>, 0xFFC0, 0x0240, 0xBF8},
    {&immediate_to_ea<"andi", longword, false>, 0xFFC0, 0x0280, 0xBF8},
    {&immediate_to_ea<"ori", byte, false>, 0xFFC0, 0x0000, 0xBF8},
    {&immediate_to_ea<"ori", word, false>, 0xFFC0, 0x0040, 0xBF8},
    {&immediate_to_ea<"ori", longword, false>, 0xFFC0, 0x0080, 0xBF8},
    {&immediate_to_ea<"eori", byte, false>, 0xFFC0, 0x0A00, 0xBF8},
    {&immediate_to_ea<"eori", word, false>, 0xFFC0, 0x0A40, 0xBF8},
    {&immediate_to_ea<"eori", longword, false>, 0xFFC0, 0x0A80, 0xBF8},

    {&immediate_to_status<"andi", byte, "CCR">, 0xFFFF, 0x023C, 0},
    {&immediate_to_status<"andi", word, "SR">, 0xFFFF, 0x027C, 0},
    {&immediate_to_status<"ori", byte, "CCR">, 0xFFFF, 0x003C, 0},
    {&immediate_to_status<"ori", word, "SR">, 0xFFFF, 0x007C, 0},
    {&immediate_to_status<"eori", byte, "CCR">, 0xFFFF, 0x0A3C, 0},
    {&immediate_to_status<"eori", word, "SR">, 0xFFFF, 0x0A7C, 0},

    {&single_ea<"not", byte>, 0xFFC0, 0x4600, 0xBF8},
    {&single_ea<"not", word>, 0xFFC0, 0x4640, 0xBF8},
    {&single_ea<"not", longword>, 0xFFC0, 0x4680, 0xBF8},
});

}  // namespace

std::span<const DecoderRow> DecoderRows::logical_rows() { return rows; }
