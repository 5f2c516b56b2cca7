/*
 * Formats branches, decrement loops, condition sets, traps, calls and returns, and lists the
 * opcode patterns that select each formatter. A formatter takes its fields from the opcode, reads
 * the words that follow it through the DecodeContext, and returns the finished line. Those reads
 * have to follow the instruction's word order. Formatters for instructions that some processors
 * lack are wrapped in gated with a processor mask and a note.
 */
#include <array>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"
#include "disassembler/processor_bits.h"

namespace {

using enum OperandSize;

std::string illegal(DecodeContext& context) { return illegal_text(context.opcode()); }

// "dc.w    $%04x; opcode 1010" and its 1111 twin: the unimplemented-instruction lines.
template <FixedName Line>
std::string emulator_line(DecodeContext& context) {
    return column("dc.w") + "$" + hex4(context.opcode()) + "; opcode " + std::string(Line.view());
}

// Bits 8-11, masked to the table's sixteen entries.
std::string_view condition(const DecodeContext& context) { return condition_names[(context.opcode() >> 8) & 15]; }

// The address of the word after the opcode plus the displacement: 8 bits in the opcode, or the
// 16 or 32 bits that follow it.
template <unsigned Bits>
uint32_t branch_target(DecodeContext& context) {
    // Taken before the displacement is read, because reading moves the current address on. For a
    // 16-bit branch at 0x1000 with displacement 0xFFFE, the base is 0x1002 and the target 0x1000;
    // a base taken after the read would give 0x1002.
    const uint32_t base = context.current_address();
    // Only the low opcode byte is extended, so the condition bits above it drop out. The sum wraps
    // at 32 bits, which is what makes backward branches work.
    if constexpr (Bits == 8) return base + sign_extend_8(context.opcode());
    else if constexpr (Bits == 16) return base + sign_extend_16(context.read_word());
    else return base + context.read_long();
}

// "b%-2s     %x"
template <unsigned Bits>
std::string conditional_branch(DecodeContext& context) {
    const uint32_t target = branch_target<Bits>(context);
    return column("b" + std::string(condition(context))) + hex(target);
}

// "bra     %x", "bsr     %x"
template <FixedName Name, unsigned Bits>
std::string branch(DecodeContext& context) {
    const uint32_t target = branch_target<Bits>(context);
    return column(Name.view()) + hex(target);
}

// The displacement is 16 bits in both decrement forms, so one body serves them and only the name
// differs.
std::string decrement_text(DecodeContext& context, const std::string& name) {
    const uint32_t target = branch_target<16>(context);
    return column(name) + data_register(context.register_y()) + ", " + hex(target);
}

// "db%-2s    D%d, %x"
std::string decrement_branch(DecodeContext& context) {
    return decrement_text(context, "db" + std::string(condition(context)));
}

// "dbra    D%d, %x": the never-true condition reads as the loop it is.
std::string decrement_always(DecodeContext& context) { return decrement_text(context, "dbra"); }

// "s%-2s     %s"
std::string set_on_condition(DecodeContext& context) {
    const std::string operand = format_ea(context, context.ea_field(), unsized);
    return column("s" + std::string(condition(context))) + operand;
}

// "trap%-2s" without an operand, "trap%-2s  #$%x" with a word or long one.
std::string trap_on_condition(DecodeContext& context) { return "trap" + left(condition(context), 2); }

// The condition is padded to two characters and two spaces follow, so the operand starts after
// eight characters, as it does behind column.
template <OperandSize Size>
std::string trap_on_condition_operand(DecodeContext& context) {
    const std::string operand = immediate_text(context, Size);
    return trap_on_condition(context) + "  " + operand;
}

// The number is the low three opcode bits, in decimal: 0x484A prints as bkpt #2.
std::string breakpoint(DecodeContext& context) { return "bkpt #" + std::to_string(context.opcode() & 7); }

// "callm   #$%x, %s": the argument count is the low byte of the word after the opcode.
std::string call_module(DecodeContext& context) {
    // The argument word comes before any extension words of the effective address, so it is read
    // first. Separate locals fix that order; inside one + expression the compiler could choose
    // either.
    const std::string arguments = "#$" + hex(context.read_word() & 0xFF);
    const std::string module = format_ea(context, context.ea_field(), unsized);
    return column("callm") + arguments + ", " + module;
}

std::string return_from_module(DecodeContext& context) {
    // Bit 3 of the opcode picks an address register when set and a data register when clear.
    return column("rtm") + register_text(context.opcode() & 8, context.register_y());
}

// "stop    #%s", "rtd     #%s": a word in the signed style.
template <FixedName Name>
std::string signed_word_operand(DecodeContext& context) {
    // A word of 0xFFF8 prints as #-$8, and 0x2700 as #$2700.
    const std::string operand = signed_immediate_text(context, word);
    return column(Name.view()) + operand;
}

// The vector is the low four opcode bits, in hexadecimal: 0x4E4F prints #$f.
std::string trap(DecodeContext& context) { return column("trap") + "#$" + hex(context.opcode() & 15); }

// After the formatter come a mask and the value the masked opcode must equal. Patterns overlap:
// 0x60FF fits the 8-bit and 32-bit rows of both conditional_branch and bra. A displacement byte of
// 00 or FF marks a 16-bit or 32-bit displacement, so the narrower patterns have to take precedence
// over the general ones; the 8-bit conditional row would print 0x60FF as "bt" with a displacement
// of -1. Keep this in mind when adding or moving a row.
constexpr auto rows = std::to_array<DecoderRow>({
    {&illegal, 0xFFFF, 0x4AFC, 0},
    {&emulator_line<"1010">, 0xF000, 0xA000, 0},
    {&emulator_line<"1111">, 0xF000, 0xF000, 0},

    {&conditional_branch<8>, 0xF000, 0x6000, 0},
    {&conditional_branch<16>, 0xF0FF, 0x6000, 0},
    {&gated<gate_68020_up, "; (2+)", &conditional_branch<32>>, 0xF0FF, 0x60FF, 0},
    {&branch<"bra", 8>, 0xFF00, 0x6000, 0},
    {&branch<"bra", 16>, 0xFFFF, 0x6000, 0},
    {&branch<"bsr", 8>, 0xFF00, 0x6100, 0},
    {&branch<"bsr", 16>, 0xFFFF, 0x6100, 0},
    {&gated<gate_68020_up, "; (2+)", &branch<"bra", 32>>, 0xFFFF, 0x60FF, 0},
    {&gated<gate_68020_up, "; (2+)", &branch<"bsr", 32>>, 0xFFFF, 0x61FF, 0},

    {&decrement_branch, 0xF0F8, 0x50C8, 0},
    {&decrement_always, 0xFFF8, 0x51C8, 0},
    {&set_on_condition, 0xF0C0, 0x50C0, 0xBF8},
    {&gated<gate_68020_up, "; (2+)", &trap_on_condition>, 0xF0FF, 0x50FC, 0},
    {&gated<gate_68020_up, "; (2+)", &trap_on_condition_operand<word>>, 0xF0FF, 0x50FA, 0},
    {&gated<gate_68020_up, "; (2+)", &trap_on_condition_operand<longword>>, 0xF0FF, 0x50FB, 0},

    {&single_ea<"jmp", unsized>, 0xFFC0, 0x4EC0, 0x27B},
    {&single_ea<"jsr", unsized>, 0xFFC0, 0x4E80, 0x27B},
    {&gated<gate_68010_up, "; (1+)", &breakpoint>, 0xFFF8, 0x4848, 0},
    {&gated<gate_68020, "; (2)", &call_module>, 0xFFC0, 0x06C0, 0x27B},
    {&gated<gate_68020, "; (2+)", &return_from_module>, 0xFFF0, 0x06C0, 0},

    {&bare<"nop">, 0xFFFF, 0x4E71, 0},
    {&bare<"reset">, 0xFFFF, 0x4E70, 0},
    {&bare<"rte">, 0xFFFF, 0x4E73, 0},
    {&bare<"rtr">, 0xFFFF, 0x4E77, 0},
    {&bare<"rts">, 0xFFFF, 0x4E75, 0},
    {&bare<"trapv">, 0xFFFF, 0x4E76, 0},
    {&signed_word_operand<"stop">, 0xFFFF, 0x4E72, 0},
    {&gated<gate_68010_up, "; (1+)", &signed_word_operand<"rtd">>, 0xFFFF, 0x4E74, 0},
    {&trap, 0xFFF0, 0x4E40, 0},
});

}  // namespace

// The table has static storage, so the returned span stays valid after the call.
std::span<const DecoderRow> DecoderRows::program_flow_rows() { return rows; }
