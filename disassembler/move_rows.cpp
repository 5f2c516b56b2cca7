/*
 * Formats the data movement instructions, from plain move to movem, movep, moves and move16, along
 * with neighbours such as lea, link, ext and clr. A formatter gets register numbers and operand
 * fields from the opcode and takes extension words from the context, whose address advances with
 * each read. The reads therefore have to follow stream order, whatever order the text prints them
 * in. Forms that not every processor has are wrapped in gated, which can turn them into a data
 * word without running the formatter.
 */
#include <algorithm>
#include <array>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"
#include "disassembler/processor_bits.h"
#include "disassembler/register_list_text.h"

namespace {

using enum OperandSize;

// "move.b  %s, %s": the destination field is bits 6-11 with mode and register exchanged.
template <OperandSize Size>
std::string move(DecodeContext& context) {
    const uint32_t opcode = context.opcode();
    // The source's extension words come first in the stream, so this call has to precede the next
    // one.
    const std::string source = format_ea(context, context.ea_field(), Size);
    // For 0x1081 this gives (0x210 & 0x38) | (8 & 7) = 0x10, the field of (A0), so the line is
    // move.b D1, (A0).
    const std::string destination = format_ea(context, ((opcode >> 3) & 0x38) | ((opcode >> 9) & 7), Size);
    return column(sized("move", Size)) + source + ", " + destination;
}

std::string move_quick(DecodeContext& context) {
    // The data is the low byte of the opcode itself, so no extension word is read: 0x7EFF is -1
    // into D7.
    return column("moveq") + "#" + signed_text(context.opcode(), 8) + ", " + data_register(context.register_x());
}

// "move    %s, CCR", "move    %s, SR": word operands.
template <FixedName Register>
std::string move_to_special(DecodeContext& context) {
    const std::string source = format_ea(context, context.ea_field(), word);
    return column("move") + source + ", " + std::string(Register.view());
}

// "move    SR, %s", "move    CCR, %s"
template <FixedName Register>
std::string move_from_special(DecodeContext& context) {
    // The size has no effect here, since the rows' mask 0xBF8 shuts out the immediate mode, the
    // one mode that uses it.
    const std::string destination = format_ea(context, context.ea_field(), word);
    return column("move") + std::string(Register.view()) + ", " + destination;
}

// "move    A%d, USP" or "move    USP, A%d"
template <bool ToUsp>
std::string move_usp(DecodeContext& context) {
    const std::string pointer = address_register(context.register_y());
    return column("move") + (ToUsp ? pointer + ", USP" : "USP, " + pointer);
}

// "movec %c%d, %s; (%s)" (opcode bit 0 set) or "movec %s, %c%d; (%s)", with the register's processors.
std::string move_control(DecodeContext& context) {
    const uint32_t extension = context.read_word();
    const uint32_t code = extension & 0xFFF;
    // Bit 15 picks A or D and bits 12-14 the number: 0x9801 is A1 with control code 0x801.
    const std::string general = register_text(extension & 0x8000, (extension >> 12) & 7);
    // A code the table lacks is still shown, as a number with "?" for its processors.
    const auto known = std::ranges::find(control_registers, code, &ControlRegister::code);
    const std::string name = known != control_registers.end() ? std::string(known->name) : signed_text(code, 16);
    const std::string processors = known != control_registers.end() ? std::string(known->processors) : "?";
    const std::string operands = context.opcode() & 1 ? general + ", " + name : name + ", " + general;
    return "movec " + operands + "; (" + processors + ")";
}

// "movem.w %s, %s": the mask word comes before the operand's extension words.
template <OperandSize Size, bool ToRegisters, bool Predecrement>
std::string move_multiple(DecodeContext& context) {
    const uint16_t mask = context.read_word();
    const std::string operand = format_ea(context, context.ea_field(), Size);
    // For -(An) the 68000 family reverses the mask, so that bit 0 stands for A7 instead of D0; the
    // list has to be told which order applies.
    const std::string list = register_list_text(mask, Predecrement);
    return column(sized("movem", Size)) + (ToRegisters ? operand + ", " + list : list + ", " + operand);
}

// "movep.w D%d, ($%x,A%d)" or "movep.w ($%x,A%d), D%d": the displacement unsigned.
template <OperandSize Size, bool ToMemory>
std::string move_peripheral(DecodeContext& context) {
    // The operand is built by hand because bits 3-5 of these opcodes are 001, which format_ea
    // would print as a plain address register without reading the displacement.
    const std::string memory = "($" + hex(context.read_word()) + "," + address_register(context.register_y()) + ")";
    const std::string data = data_register(context.register_x());
    return column(sized("movep", Size)) + (ToMemory ? data + ", " + memory : memory + ", " + data);
}

// "moves.b %c%d, %s" (extension bit 11 set: register to memory) or "moves.b %s, %c%d".
template <OperandSize Size>
std::string move_space(DecodeContext& context) {
    // This word comes before the operand's own extension words. Its bit 11 holds the direction, so
    // one row per size serves both ways.
    const uint32_t extension = context.read_word();
    const std::string operand = format_ea(context, context.ea_field(), Size);
    const std::string general = register_text(extension & 0x8000, (extension >> 12) & 7);
    return column(sized("moves", Size)) + (extension & 0x800 ? general + ", " + operand : operand + ", " + general);
}

// "move16  (A%d)+, (A%d)+": the second register is in bits 12-14 of the extension word.
std::string move16_postincrement(DecodeContext& context) {
    const uint32_t extension = context.read_word();
    // Masking with 7 drops bit 15 of the extension word: 0xF620 followed by 0x9000 is (A0)+,
    // (A1)+.
    return column("move16") + "(" + address_register(context.register_y()) + ")+, (" +
           address_register((extension >> 12) & 7) + ")+";
}

// The absolute forms: "#$%x" of the long after the opcode, on the side the opmode gives.
template <bool AbsoluteFirst, bool Postincrement>
std::string move16_absolute(DecodeContext& context) {
    const std::string absolute = "#$" + hex(context.read_long());
    const std::string pointer = "(" + address_register(context.register_y()) + (Postincrement ? ")+" : ")");
    // Opcode bit 3 puts the absolute address first and bit 4 drops the postincrement, so the
    // template arguments have to follow the match values: 0xF608 is <true, true> and 0xF610
    // <false, false>.
    return column("move16") + (AbsoluteFirst ? absolute + ", " + pointer : pointer + ", " + absolute);
}

// "exg     D%d, D%d", "exg     A%d, A%d", "exg     D%d, A%d": bits 9-11 first.
template <bool FirstAddress, bool SecondAddress>
std::string exchange(DecodeContext& context) {
    return column("exg") + register_text(FirstAddress, context.register_x()) + ", " +
           register_text(SecondAddress, context.register_y());
}

// "link    A%d, #%s" in the signed style of the displacement's size.
template <OperandSize Size>
std::string link(DecodeContext& context) {
    const std::string displacement = signed_immediate_text(context, Size);
    return column("link") + address_register(context.register_y()) + ", " + displacement;
}

std::string unlink(DecodeContext& context) { return column("unlk") + address_register(context.register_y()); }

// Several rows share opcode ranges and are told apart in two ways. Where both apply, the longer
// mask wins, as with 0x48E7, which fits the general movem.l row (10 bits) and the predecrement row
// (13 bits). Elsewhere the mode mask separates them: 0x4840 is swap D0 and not pea, because 0x27B
// has no bit for Dn. Widening a mode mask can therefore take opcodes from another row.
constexpr auto rows = std::to_array<DecoderRow>({
    {&move<byte>, 0xF000, 0x1000, 0xBFF},
    {&move<word>, 0xF000, 0x3000, 0xFFF},
    {&move<longword>, 0xF000, 0x2000, 0xFFF},
    {&ea_to_register<"movea", word, true>, 0xF1C0, 0x3040, 0xFFF},
    {&ea_to_register<"movea", longword, true>, 0xF1C0, 0x2040, 0xFFF},
    {&move_quick, 0xF100, 0x7000, 0},

    {&move_to_special<"CCR">, 0xFFC0, 0x44C0, 0xBFF},
    {&move_from_special<"SR">, 0xFFC0, 0x40C0, 0xBF8},
    {&move_to_special<"SR">, 0xFFC0, 0x46C0, 0xBFF},
    {&gated<gate_68010_up, "; (1+)", &move_from_special<"CCR">>, 0xFFC0, 0x42C0, 0xBF8},
    {&move_usp<false>, 0xFFF8, 0x4E68, 0},
    {&move_usp<true>, 0xFFF8, 0x4E60, 0},
    {&gated<gate_68010_up, "", &move_control>, 0xFFFE, 0x4E7A, 0},

    {&move_multiple<word, false, true>, 0xFFF8, 0x48A0, 0},
    {&move_multiple<longword, false, true>, 0xFFF8, 0x48E0, 0},
    {&move_multiple<word, false, false>, 0xFFC0, 0x4880, 0x2F8},
    {&move_multiple<longword, false, false>, 0xFFC0, 0x48C0, 0x2F8},
    {&move_multiple<word, true, false>, 0xFFC0, 0x4C80, 0x37B},
    {&move_multiple<longword, true, false>, 0xFFC0, 0x4CC0, 0x37B},

    {&move_peripheral<word, true>, 0xF1F8, 0x0188, 0},
    {&move_peripheral<longword, true>, 0xF1F8, 0x01C8, 0},
    {&move_peripheral<word, false>, 0xF1F8, 0x0108, 0},
    {&move_peripheral<longword, false>, 0xF1F8, 0x0148, 0},

    {&gated<gate_68010_up, "; (1+)", &move_space<byte>>, 0xFFC0, 0x0E00, 0x3F8},
    {&gated<gate_68010_up, "; (1+)", &move_space<word>>, 0xFFC0, 0x0E40, 0x3F8},
    {&gated<gate_68010_up, "; (1+)", &move_space<longword>>, 0xFFC0, 0x0E80, 0x3F8},

    {&gated<gate_68040, "; (4)", &move16_postincrement>, 0xFFF8, 0xF620, 0},
    {&gated<gate_68040, "; (4)", &move16_absolute<false, true>>, 0xFFF8, 0xF600, 0},
    {&gated<gate_68040, "; (4)", &move16_absolute<true, true>>, 0xFFF8, 0xF608, 0},
    {&gated<gate_68040, "; (4)", &move16_absolute<false, false>>, 0xFFF8, 0xF610, 0},
    {&gated<gate_68040, "; (4)", &move16_absolute<true, false>>, 0xFFF8, 0xF618, 0},

    {&single_ea<"clr", byte>, 0xFFC0, 0x4200, 0xBF8},
    {&single_ea<"clr", word>, 0xFFC0, 0x4240, 0xBF8},
    {&single_ea<"clr", longword>, 0xFFC0, 0x4280, 0xBF8},
    {&exchange<false, false>, 0xF1F8, 0xC140, 0},
    {&exchange<true, true>, 0xF1F8, 0xC148, 0},
    {&exchange<false, true>, 0xF1F8, 0xC188, 0},
    {&data_register_operand<"ext.w">, 0xFFF8, 0x4880, 0},
    {&data_register_operand<"ext.l">, 0xFFF8, 0x48C0, 0},
    {&gated<gate_68020_up, "; (2+)", &data_register_operand<"extb.l">>, 0xFFF8, 0x49C0, 0},
    {&data_register_operand<"swap">, 0xFFF8, 0x4840, 0},
    {&ea_to_register<"lea", unsized, true>, 0xF1C0, 0x41C0, 0x27B},
    {&single_ea<"pea", unsized>, 0xFFC0, 0x4840, 0x27B},
    {&link<word>, 0xFFF8, 0x4E50, 0},
    {&gated<gate_68020_up, "; (2+)", &link<longword>>, 0xFFF8, 0x4808, 0},
    {&unlink, 0xFFF8, 0x4E58, 0},
});

}  // namespace

std::span<const DecoderRow> DecoderRows::move_rows() { return rows; }
