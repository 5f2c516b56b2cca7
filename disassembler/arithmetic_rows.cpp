/*
 * Turns the opcodes of add, subtract, negate, multiply, divide and the BCD instructions into
 * assembly text. The table pairs opcode patterns with formatter functions; most come from shared
 * templates, and the three written here handle instructions whose opcode is followed by a word
 * that changes the text. That word comes out of the DecodeContext, whose reads consume the
 * instruction stream in order, so a formatter has to read in the order in which the words are
 * stored, whatever order it prints them in. Instructions that arrived with the 68020 go through
 * the gated wrapper.
 */
#include <array>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"
#include "disassembler/processor_bits.h"

namespace {

using enum OperandSize;

// "pack    D%d, D%d, #$%x" or with "-(A%d)" operands: the adjustment word follows the opcode.
template <FixedName Name, bool Memory>
std::string adjust(DecodeContext& context) {
    // The word is taken in a statement of its own because it is printed last but is the only thing
    // here that is read from the stream. All 16 bits are shown, since the adjustment is a full
    // word.
    const std::string adjustment = "#$" + hex(context.read_word());
    return register_pair<Name, unsized, Memory>(context) + ", " + adjustment;
}

// "divs.l  %s, D%d:D%d" (64-bit dividend), "divsl.l %s, D%d:D%d" (32-bit with remainder),
// "divs.l  %s, D%d" (quotient only); remainder register in bits 0-2, quotient in bits 12-14.
std::string divide_long(DecodeContext& context) {
    // This word stands between the opcode and any extension words of the operand, so it must be
    // read before format_ea. For opcode 4C68, a divide by (d16,A0), the stream is opcode, this
    // word, displacement; with the two reads swapped, this word would be printed as the
    // displacement.
    const uint32_t extension = context.read_word();
    const std::string source = format_ea(context, context.ea_field(), longword);
    // The opcode is the same for signed and unsigned; bit 11 alone decides. The size is left off
    // the name because one form below inserts an "l" before it.
    const std::string name = extension & 0x800 ? "divs" : "divu";
    const uint32_t quotient = (extension >> 12) & 7, remainder = extension & 7;
    const std::string pair = data_register(remainder) + ":" + data_register(quotient);
    // The 64-bit test has to come first, as bit 10 changes the meaning whatever the registers are.
    // Extension 1C02 gives "divs.l  <ea>, D2:D1"; tested after the register comparison it would
    // come out as divsl.l. With equal registers, as in 1C01, the pair D1:D1 is still printed,
    // which keeps the 64-bit dividend visible.
    if (extension & 0x400) return column(name + ".l") + source + ", " + pair;
    // Bit 10 is clear from here on. Extension 1802 has remainder register 2 and quotient register
    // 1, so it gives "divsl.l <ea>, D2:D1".
    if (remainder != quotient) return column(name + "l.l") + source + ", " + pair;
    // Equal register numbers mean that only the quotient is kept, so one register is enough: 1801
    // gives "divs.l  <ea>, D1".
    return column(name + ".l") + source + ", " + data_register(quotient);
}

// "muls.l %s, D%d-D%d" (64-bit product, high register first; one space only) or "muls.l  %s, D%d".
std::string multiply_long(DecodeContext& context) {
    // As in divide_long, this word precedes the operand's own extension words and must be read
    // first.
    const uint32_t extension = context.read_word();
    const std::string source = format_ea(context, context.ea_field(), longword);
    const std::string name = extension & 0x800 ? "muls.l" : "mulu.l";
    // The low half of the product sits in the field that holds the quotient in a divide.
    const uint32_t low = (extension >> 12) & 7;
    // Bits 0-2 name a register only when bit 10 is set: extension 1C02 gives "muls.l <ea>, D2-D1",
    // while 1802 drops the 2 and gives "muls.l  <ea>, D1".
    if (extension & 0x400) return name + " " + source + ", " + data_register(extension & 7) + "-" + data_register(low);
    return column(name) + source + ", " + data_register(low);
}

// Each row holds a formatter, an opcode mask, the value the masked opcode must equal, and the set
// of addressing modes the row accepts. That set keeps overlapping patterns apart: D108 matches
// both "add" to memory (F1C0, D100) and "addx" with -(An) (F1F8, D108), but 3F8 leaves out the two
// register-direct modes, so only addx fits. Byte rows have BFF where word and long rows have FFF
// because an address register cannot be a byte operand. Check a new row against both kinds of
// overlap.
constexpr auto rows = std::to_array<DecoderRow>({
    {&register_pair<"abcd", unsized, false>, 0xF1F8, 0xC100, 0},
    {&register_pair<"abcd", unsized, true>, 0xF1F8, 0xC108, 0},
    {&register_pair<"sbcd", unsized, false>, 0xF1F8, 0x8100, 0},
    {&register_pair<"sbcd", unsized, true>, 0xF1F8, 0x8108, 0},

    {&ea_to_register<"add", byte, false>, 0xF1C0, 0xD000, 0xBFF},
    {&ea_to_register<"add", word, false>, 0xF1C0, 0xD040, 0xFFF},
    {&ea_to_register<"add", longword, false>, 0xF1C0, 0xD080, 0xFFF},
    {&register_to_ea<"add", byte>, 0xF1C0, 0xD100, 0x3F8},
    {&register_to_ea<"add", word>, 0xF1C0, 0xD140, 0x3F8},
    {&register_to_ea<"add", longword>, 0xF1C0, 0xD180, 0x3F8},
    {&ea_to_register<"adda", word, true>, 0xF1C0, 0xD0C0, 0xFFF},
    {&ea_to_register<"adda", longword, true>, 0xF1C0, 0xD1C0, 0xFFF},

    {&ea_to_register<"sub", byte, false>, 0xF1C0, 0x9000, 0xBFF},
    {&ea_to_register<"sub", word, false>, 0xF1C0, 0x9040, 0xFFF},
    {&ea_to_register<"sub", longword, false>, 0xF1C0, 0x9080, 0xFFF},
    {&register_to_ea<"sub", byte>, 0xF1C0, 0x9100, 0x3F8},
    {&register_to_ea<"sub", word>, 0xF1C0, 0x9140, 0x3F8},
    {&register_to_ea<"sub", longword>, 0xF1C0, 0x9180, 0x3F8},
    {&ea_to_register<"suba", word, true>, 0xF1C0, 0x90C0, 0xFFF},
    {&ea_to_register<"suba", longword, true>, 0xF1C0, 0x91C0, 0xFFF},

    {&immediate_to_ea<"addi", byte, true>, 0xFFC0, 0x0600, 0xBF8},
    {&immediate_to_ea<"addi", word, true>, 0xFFC0, 0x0640, 0xBF8},
    {&immediate_to_ea<"addi", longword, true>, 0xFFC0, 0x0680, 0xBF8},
    {&immediate_to_ea<"subi", byte, true>, 0xFFC0, 0x0400, 0xBF8},
    {&immediate_to_ea<"subi", word, true>, 0xFFC0, 0x0440, 0xBF8},
    {&immediate_to_ea<"subi", longword, true>, 0xFFC0, 0x0480, 0xBF8},

    {&quick_to_ea<"addq", byte>, 0xF1C0, 0x5000, 0xBF8},
    {&quick_to_ea<"addq", word>, 0xF1C0, 0x5040, 0xFF8},
    {&quick_to_ea<"addq", longword>, 0xF1C0, 0x5080, 0xFF8},
    {&quick_to_ea<"subq", byte>, 0xF1C0, 0x5100, 0xBF8},
    {&quick_to_ea<"subq", word>, 0xF1C0, 0x5140, 0xFF8},
    {&quick_to_ea<"subq", longword>, 0xF1C0, 0x5180, 0xFF8},

    {&register_pair<"addx", byte, false>, 0xF1F8, 0xD100, 0},
    {&register_pair<"addx", word, false>, 0xF1F8, 0xD140, 0},
    {&register_pair<"addx", longword, false>, 0xF1F8, 0xD180, 0},
    {&register_pair<"addx", byte, true>, 0xF1F8, 0xD108, 0},
    {&register_pair<"addx", word, true>, 0xF1F8, 0xD148, 0},
    {&register_pair<"addx", longword, true>, 0xF1F8, 0xD188, 0},
    {&register_pair<"subx", byte, false>, 0xF1F8, 0x9100, 0},
    {&register_pair<"subx", word, false>, 0xF1F8, 0x9140, 0},
    {&register_pair<"subx", longword, false>, 0xF1F8, 0x9180, 0},
    {&register_pair<"subx", byte, true>, 0xF1F8, 0x9108, 0},
    {&register_pair<"subx", word, true>, 0xF1F8, 0x9148, 0},
    {&register_pair<"subx", longword, true>, 0xF1F8, 0x9188, 0},

    {&single_ea<"neg", byte>, 0xFFC0, 0x4400, 0xBF8},
    {&single_ea<"neg", word>, 0xFFC0, 0x4440, 0xBF8},
    {&single_ea<"neg", longword>, 0xFFC0, 0x4480, 0xBF8},
    {&single_ea<"negx", byte>, 0xFFC0, 0x4000, 0xBF8},
    {&single_ea<"negx", word>, 0xFFC0, 0x4040, 0xBF8},
    {&single_ea<"negx", longword>, 0xFFC0, 0x4080, 0xBF8},
    {&single_ea<"nbcd", unsized>, 0xFFC0, 0x4800, 0xBF8},

    {&gated<gate_68020_up, "; (2+)", &adjust<"pack", false>>, 0xF1F8, 0x8140, 0},
    {&gated<gate_68020_up, "; (2+)", &adjust<"pack", true>>, 0xF1F8, 0x8148, 0},
    {&gated<gate_68020_up, "; (2+)", &adjust<"unpk", false>>, 0xF1F8, 0x8180, 0},
    {&gated<gate_68020_up, "; (2+)", &adjust<"unpk", true>>, 0xF1F8, 0x8188, 0},

    {&ea_to_register<"divs", word, false>, 0xF1C0, 0x81C0, 0xBFF},
    {&ea_to_register<"divu", word, false>, 0xF1C0, 0x80C0, 0xBFF},
    {&ea_to_register<"muls", word, false>, 0xF1C0, 0xC1C0, 0xBFF},
    {&ea_to_register<"mulu", word, false>, 0xF1C0, 0xC0C0, 0xBFF},
    {&gated<gate_68020_up, "; (2+)", &divide_long>, 0xFFC0, 0x4C40, 0xBFF},
    {&gated<gate_68020_up, "; (2+)", &multiply_long>, 0xFFC0, 0x4C00, 0xBFF},
});

}  // namespace

// The table is a constant with static storage, so the span stays valid for the whole run.
std::span<const DecoderRow> DecoderRows::arithmetic_rows() { return rows; }
