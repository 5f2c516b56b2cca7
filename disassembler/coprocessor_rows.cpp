#include <array>
#include <optional>

#include "disassembler/coprocessor_commands.h"
#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"
#include "disassembler/processor_bits.h"

namespace {

using enum OperandSize;

// The coprocessor number (bits 9-11) that starts every coprocessor mnemonic.
std::string coprocessor(const DecodeContext& context) { return std::to_string(context.register_x()); }

// The predicate of a 6-bit condition field; the table covers all 64 values.
std::string predicate(uint32_t condition) { return left(coprocessor_condition_names[condition & 0x3F], 4); }

// The conditional forms read their condition word (where the opcode has none) and then, for the
// coprocessors that define one, an extension word before their operands, shown in the note.
std::optional<uint32_t> read_condition_extension(DecodeContext& context) {
    if (!has_condition_extension(context.register_x())) return std::nullopt;
    return context.read_word();
}

std::string extension_note(std::optional<uint32_t> extension) {
    return extension ? "(extension = " + hex(*extension) + ") (2-3)" : "(2-3)";
}

// "%db%-4s  %s; %x (extension = %x) (2-3)": displacement, then target from the word after the opcode.
template <OperandSize Size>
std::string coprocessor_branch(DecodeContext& context) {
    const uint32_t base = context.current_address();
    const auto extension = read_condition_extension(context);
    const uint32_t displacement = Size == longword ? context.read_long() : sign_extend_16(context.read_word());
    return coprocessor(context) + "b" + predicate(context.opcode()) + "  " +
           signed_text(displacement, size_bits(Size)) + "; " + hex(base + displacement) + " " +
           extension_note(extension);
}

// "%ddb%-4s D%d,%s; %x (extension = %x) (2-3)": the target counts from the displacement word.
std::string coprocessor_decrement_branch(DecodeContext& context) {
    const uint32_t condition = context.read_word();
    const auto extension = read_condition_extension(context);
    const uint32_t base = context.current_address();
    const uint32_t displacement = sign_extend_16(context.read_word());
    return coprocessor(context) + "db" + predicate(condition) + " " + data_register(context.register_y()) + "," +
           signed_text(displacement, 16) + "; " + hex(base + displacement) + " " + extension_note(extension);
}

// "%dgen    %s": the command word as an immediate, then the effective-address operand where the
// command of the MMU or FPU names one. What another coprocessor's mode field means only that
// coprocessor knows, so none is decoded.
std::string coprocessor_general(DecodeContext& context) {
    const uint16_t command = context.read_word();
    std::string text = coprocessor(context) + "gen    #$" + hex(command);
    if (const auto size = command_operand(context.register_x(), command))
        text += ", " + format_ea(context, context.ea_field(), *size);
    return text;
}

// "%drestore %s", "%dsave   %s"
template <FixedName Name>
std::string coprocessor_state(DecodeContext& context) {
    const std::string operand = format_ea(context, context.ea_field(), unsized);
    return column(coprocessor(context) + std::string(Name.view())) + operand;
}

// "%ds%-4s  %s; (extension = %x) (2-3)"
std::string coprocessor_set(DecodeContext& context) {
    const uint32_t condition = context.read_word();
    const auto extension = read_condition_extension(context);
    const std::string operand = format_ea(context, context.ea_field(), unsized);
    return coprocessor(context) + "s" + predicate(condition) + "  " + operand + "; " + extension_note(extension);
}

// "%dtrap%-4s; (extension = %x) (2-3)"
std::string coprocessor_trap(DecodeContext& context) {
    const uint32_t condition = context.read_word();
    const auto extension = read_condition_extension(context);
    return coprocessor(context) + "trap" + predicate(condition) + "; " + extension_note(extension);
}

// "%dtrap%-4s #$%x; (extension = %x) (2-3)" with a word or long operand.
template <OperandSize Size>
std::string coprocessor_trap_operand(DecodeContext& context) {
    const uint32_t condition = context.read_word();
    const auto extension = read_condition_extension(context);
    const std::string operand = immediate_text(context, Size);
    return coprocessor(context) + "trap" + predicate(condition) + " " + operand + "; " + extension_note(extension);
}

// "cinvl   %d, (A%d)", "cinvp   %d, (A%d)", "cinva   %d" by the scope in bits 3-4, cache in bits 6-7.
template <FixedName Name>
std::string cache_operation(DecodeContext& context) {
    const std::string name(Name.view());
    const std::string cache = std::to_string((context.opcode() >> 6) & 3);
    const std::string pointer = ", (" + address_register(context.register_y()) + ")";
    switch ((context.opcode() >> 3) & 3) {
        case 1: return column(name + "l") + cache + pointer;
        case 2: return column(name + "p") + cache + pointer;
        case 3: return column(name + "a") + cache;
        default: return name + " (illegal scope)";
    }
}

constexpr auto rows = std::to_array<DecoderRow>({
    {&gated<gate_68020_up, "", &coprocessor_branch<word>>, 0xF1C0, 0xF080, 0},
    {&gated<gate_68020_up, "", &coprocessor_branch<longword>>, 0xF1C0, 0xF0C0, 0},
    {&gated<gate_68020_up, "", &coprocessor_decrement_branch>, 0xF1F8, 0xF048, 0},
    {&gated<gate_68020_up, "; (2-3)", &coprocessor_general>, 0xF1C0, 0xF000, 0},
    {&gated<gate_68020_up, "; (2-3)", &coprocessor_state<"restore">>, 0xF1C0, 0xF140, 0x37F},
    {&gated<gate_68020_up, "; (2-3)", &coprocessor_state<"save">>, 0xF1C0, 0xF100, 0x2F8},
    {&gated<gate_68020_up, "", &coprocessor_set>, 0xF1C0, 0xF040, 0xBF8},
    {&gated<gate_68020_up, "", &coprocessor_trap>, 0xF1FF, 0xF07C, 0},
    {&gated<gate_68020_up, "", &coprocessor_trap_operand<word>>, 0xF1FF, 0xF07A, 0},
    {&gated<gate_68020_up, "", &coprocessor_trap_operand<longword>>, 0xF1FF, 0xF07B, 0},

    {&gated<gate_68040, "; (4)", &cache_operation<"cinv">>, 0xFF20, 0xF400, 0},
    {&gated<gate_68040, "; (4)", &cache_operation<"cpush">>, 0xFF20, 0xF420, 0},
});

}  // namespace

std::span<const DecoderRow> DecoderRows::coprocessor_rows() { return rows; }
