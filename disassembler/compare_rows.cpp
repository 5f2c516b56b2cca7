/*
 * Turns the opcodes of the compare, test, bounds-check and compare-and-swap instructions into
 * assembly text. The table pairs opcode patterns with formatters, mostly shared templates; the
 * local ones deal with operands that are fixed by the opcode or described by one or two extension
 * words. Those words are consumed from the DecodeContext in stream order, ahead of whatever the
 * operand itself needs, and only then is the text put together. Forms that only the 68020 and
 * later accept have rows of their own, wrapped in gated, beside the plain rows for the older
 * forms.
 */
#include <array>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"
#include "disassembler/processor_bits.h"

namespace {

using enum OperandSize;

// "cmpm.b  (A%d)+, (A%d)+": source in bits 0-2.
template <OperandSize Size>
std::string compare_memory(DecodeContext& context) {
    // Both operands are always postincrement, so no addressing mode is decoded and no further word
    // is read. Opcode B549 gives "cmpm.w  (A1)+, (A2)+".
    return column(sized("cmpm", Size)) + "(" + address_register(context.register_y()) + ")+, (" +
           address_register(context.register_x()) + ")+";
}

// "chk2.b  %s, %c%d" or "cmp2.b  %s, %c%d" by extension bit 11; the extension word comes first.
template <OperandSize Size>
std::string bounds(DecodeContext& context) {
    // Swapping this read with format_ea would hand the register word to the operand as its
    // displacement or address.
    const uint32_t extension = context.read_word();
    const std::string bounds_operand = format_ea(context, context.ea_field(), Size);
    // The table cannot tell chk2 from cmp2, since both share one opcode, so the name has to wait
    // for the extension word. Bit 15 chooses an address register over a data register: for the
    // word size, A800 gives "chk2.w  <ea>, A2" and 2000 gives "cmp2.w  <ea>, D2".
    return column(sized(extension & 0x800 ? "chk2" : "cmp2", Size)) + bounds_operand + ", " +
           register_text(extension & 0x8000, (extension >> 12) & 7);
}

// "cas.b   D%d, D%d, %s": compare register in extension bits 0-2, update register in bits 6-8.
template <OperandSize Size>
std::string compare_and_swap(DecodeContext& context) {
    // Read before the operand, whose extension words follow it, although the operand is printed
    // last.
    const uint32_t extension = context.read_word();
    const std::string operand = format_ea(context, context.ea_field(), Size);
    // For the word size, extension 00C1 gives "cas.w   D1, D3, <ea>": compare with D1, store D3 on
    // a match.
    return column(sized("cas", Size)) + data_register(extension & 7) + ", " + data_register((extension >> 6) & 7) +
           ", " + operand;
}

// "cas2.w  Dc1:Dc2:Du1:Du2, (Rn1):(Rn2)" from the two extension words, read as one long.
template <OperandSize Size>
std::string compare_and_swap_2(DecodeContext& context) {
    // The first word in the stream lands in the upper half. Both words have the same layout, one
    // for each memory operand: compare register in bits 0-2, update register in bits 6-8, pointer
    // register in bits 12-15.
    const uint32_t extensions = context.read_long();
    const uint32_t first = extensions >> 16, second = extensions & 0xFFFF;
    // Bit 15 is part of the choice because a data register may hold the address here, which
    // ordinary 68000 addressing modes do not allow.
    const auto pointer = [](uint32_t extension) {
        return "(" + register_text(extension & 0x8000, (extension >> 12) & 7) + ")";
    };
    // The text is grouped by role, not by word: both compare registers, both update registers,
    // then both pointers. The long 808190C4 splits into 8081 and 90C4 and gives "D1:D4:D2:D3,
    // (A0):(A1)".
    return column(sized("cas2", Size)) + data_register(first & 7) + ":" + data_register(second & 7) + ":" +
           data_register((first >> 6) & 7) + ":" + data_register((second >> 6) & 7) + ", " + pointer(first) + ":" +
           pointer(second);
}

// The columns are formatter, opcode mask, value to match and accepted addressing modes. A 0 in the
// last column does not mean that there is no operand: in the cmpi and tst rows with mask FFFF the
// opcode value already fixes the mode, as 0C3A does for (d16,PC). These modes are missing from the
// plain rows' BF8, which is how they get the 68020 gate. The cas2 opcodes 0CFC and 0EFC also match
// the cas patterns, but as an immediate operand, which 3F8 excludes; widening that set would make
// the rows collide.
constexpr auto rows = std::to_array<DecoderRow>({
    {&ea_to_register<"cmp", byte, false>, 0xF1C0, 0xB000, 0xBFF},
    {&ea_to_register<"cmp", word, false>, 0xF1C0, 0xB040, 0xFFF},
    {&ea_to_register<"cmp", longword, false>, 0xF1C0, 0xB080, 0xFFF},
    {&ea_to_register<"cmpa", word, true>, 0xF1C0, 0xB0C0, 0xFFF},
    {&ea_to_register<"cmpa", longword, true>, 0xF1C0, 0xB1C0, 0xFFF},

    {&immediate_to_ea<"cmpi", byte, true>, 0xFFC0, 0x0C00, 0xBF8},
    {&immediate_to_ea<"cmpi", word, true>, 0xFFC0, 0x0C40, 0xBF8},
    {&immediate_to_ea<"cmpi", longword, true>, 0xFFC0, 0x0C80, 0xBF8},
    {&gated<gate_68020_up, "; (2+)", &immediate_to_ea<"cmpi", byte, true>>, 0xFFFF, 0x0C3A, 0},
    {&gated<gate_68020_up, "; (2+)", &immediate_to_ea<"cmpi", byte, true>>, 0xFFFF, 0x0C3B, 0},
    {&gated<gate_68020_up, "; (2+)", &immediate_to_ea<"cmpi", word, true>>, 0xFFFF, 0x0C7A, 0},
    {&gated<gate_68020_up, "; (2+)", &immediate_to_ea<"cmpi", word, true>>, 0xFFFF, 0x0C7B, 0},
    {&gated<gate_68020_up, "; (2+)", &immediate_to_ea<"cmpi", longword, true>>, 0xFFFF, 0x0CBA, 0},
    {&gated<gate_68020_up, "; (2+)", &immediate_to_ea<"cmpi", longword, true>>, 0xFFFF, 0x0CBB, 0},

    {&compare_memory<byte>, 0xF1F8, 0xB108, 0},
    {&compare_memory<word>, 0xF1F8, 0xB148, 0},
    {&compare_memory<longword>, 0xF1F8, 0xB188, 0},

    {&single_ea<"tst", byte>, 0xFFC0, 0x4A00, 0xBF8},
    {&single_ea<"tst", word>, 0xFFC0, 0x4A40, 0xBF8},
    {&single_ea<"tst", longword>, 0xFFC0, 0x4A80, 0xBF8},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", byte>>, 0xFFFF, 0x4A3A, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", byte>>, 0xFFFF, 0x4A3B, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", byte>>, 0xFFFF, 0x4A3C, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", word>>, 0xFFF8, 0x4A48, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", word>>, 0xFFFF, 0x4A7A, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", word>>, 0xFFFF, 0x4A7B, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", word>>, 0xFFFF, 0x4A7C, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", longword>>, 0xFFF8, 0x4A88, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", longword>>, 0xFFFF, 0x4ABA, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", longword>>, 0xFFFF, 0x4ABB, 0},
    {&gated<gate_68020_up, "; (2+)", &single_ea<"tst", longword>>, 0xFFFF, 0x4ABC, 0},

    {&ea_to_register<"chk", word, false>, 0xF1C0, 0x4180, 0xBFF},
    {&gated<gate_68020_up, "; (2+)", &ea_to_register<"chk", longword, false>>, 0xF1C0, 0x4100, 0xBFF},
    {&gated<gate_68020_up, "; (2+)", &bounds<byte>>, 0xFFC0, 0x00C0, 0x27B},
    {&gated<gate_68020_up, "; (2+)", &bounds<word>>, 0xFFC0, 0x02C0, 0x27B},
    {&gated<gate_68020_up, "; (2+)", &bounds<longword>>, 0xFFC0, 0x04C0, 0x27B},

    {&gated<gate_68020_up, "; (2+)", &compare_and_swap<byte>>, 0xFFC0, 0x0AC0, 0x3F8},
    {&gated<gate_68020_up, "; (2+)", &compare_and_swap<word>>, 0xFFC0, 0x0CC0, 0x3F8},
    {&gated<gate_68020_up, "; (2+)", &compare_and_swap<longword>>, 0xFFC0, 0x0EC0, 0x3F8},
    {&gated<gate_68020_up, "; (2+)", &compare_and_swap_2<word>>, 0xFFFF, 0x0CFC, 0},
    {&gated<gate_68020_up, "; (2+)", &compare_and_swap_2<longword>>, 0xFFFF, 0x0EFC, 0},
    {&single_ea<"tas", unsized>, 0xFFC0, 0x4AC0, 0xBF8},
});

}  // namespace

// Converts the static table to a span without copying it, so callers may keep the result.
std::span<const DecoderRow> DecoderRows::compare_rows() { return rows; }
