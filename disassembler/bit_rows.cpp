#include <array>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"
#include "disassembler/processor_bits.h"

namespace {

using enum OperandSize;

// "btst    #$%x, %s": the bit number is the low byte of the word after the opcode.
template <FixedName Name>
std::string bit_immediate(DecodeContext& context) {
    // Only the low byte is printed; the high byte is consumed but ignored.
    const std::string bit_number = "#$" + hex(context.read_word() & 0xFF);
    const std::string destination = format_ea(context, context.ea_field(), unsized);
    return column(Name.view()) + bit_number + ", " + destination;
}

// " {offset:width}": each a register (extension bits 11 and 5) or a number; the width field is
// masked to the table's 32 entries.
std::string field_text(uint32_t extension) {
    // A register offset uses only bits 6-8, a numeric one all five bits 6-10. Extension 0x0163 has
    // bit 11 clear and bit 5 set, so it gives offset 5 and width register D3.
    const std::string offset =
        extension & 0x800 ? data_register((extension >> 6) & 7) : std::to_string((extension >> 6) & 31);
    const std::string width =
        extension & 0x20 ? data_register(extension & 7) : std::to_string(bit_field_widths[extension & 31]);
    return " {" + offset + ":" + width + "}";
}

// "bfchg   %s {%s:%s}"
template <FixedName Name>
std::string bit_field(DecodeContext& context) {
    const uint32_t extension = context.read_word();
    const std::string operand = format_ea(context, context.ea_field(), unsized);
    return column(Name.view()) + operand + field_text(extension);
}

// "bfexts  %s {%s:%s}, D%d" for the extracts and bfffo, whose register (extension bits 12-14) is
// the destination; "bfins   D%d, %s {%s:%s}", whose register is the source.
template <FixedName Name, bool RegisterFirst>
std::string bit_field_register(DecodeContext& context) {
    const uint32_t extension = context.read_word();
    const std::string field = format_ea(context, context.ea_field(), unsized) + field_text(extension);
    const std::string data = data_register((extension >> 12) & 7);
    return column(Name.view()) + (RegisterFirst ? data + ", " + field : field + ", " + data);
}

constexpr auto rows = std::to_array<DecoderRow>({
    {&register_to_ea<"btst", unsized>, 0xF1C0, 0x0100, 0xBFF},
    {&register_to_ea<"bchg", unsized>, 0xF1C0, 0x0140, 0xBF8},
    {&register_to_ea<"bclr", unsized>, 0xF1C0, 0x0180, 0xBF8},
    {&register_to_ea<"bset", unsized>, 0xF1C0, 0x01C0, 0xBF8},
    {&bit_immediate<"btst">, 0xFFC0, 0x0800, 0xBFB},
    {&bit_immediate<"bchg">, 0xFFC0, 0x0840, 0xBF8},
    {&bit_immediate<"bclr">, 0xFFC0, 0x0880, 0xBF8},
    {&bit_immediate<"bset">, 0xFFC0, 0x08C0, 0xBF8},

    {&gated<gate_68020_up, "; (2+)", &bit_field<"bfchg">>, 0xFFC0, 0xEAC0, 0xA78},
    {&gated<gate_68020_up, "; (2+)", &bit_field<"bfclr">>, 0xFFC0, 0xECC0, 0xA78},
    {&gated<gate_68020_up, "; (2+)", &bit_field<"bfset">>, 0xFFC0, 0xEEC0, 0xA78},
    {&gated<gate_68020_up, "; (2+)", &bit_field<"bftst">>, 0xFFC0, 0xE8C0, 0xA7B},
    {&gated<gate_68020_up, "; (2+)", &bit_field_register<"bfexts", false>>, 0xFFC0, 0xEBC0, 0xA7B},
    {&gated<gate_68020_up, "; (2+)", &bit_field_register<"bfextu", false>>, 0xFFC0, 0xE9C0, 0xA7B},
    {&gated<gate_68020_up, "; (2+)", &bit_field_register<"bfffo", false>>, 0xFFC0, 0xEDC0, 0xA7B},
    {&gated<gate_68020_up, "; (2+)", &bit_field_register<"bfins", true>>, 0xFFC0, 0xEFC0, 0xA78},
});

}  // namespace

std::span<const DecoderRow> DecoderRows::bit_rows() { return rows; }
