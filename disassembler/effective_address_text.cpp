#include "disassembler/effective_address_text.h"

#include <string_view>

#include "disassembler/operand_text.h"

namespace {

std::string index_register_text(uint32_t extension) {
    std::string text = register_text(extension & 0x8000, (extension >> 12) & 7);
    text += extension & 0x800 ? ".l" : ".w";
    // The scale is a power of two: field value 2 prints "*4", and 0 prints nothing.
    const uint32_t scale = (extension >> 9) & 3;
    if (scale != 0) text += "*" + std::to_string(1u << scale);
    return text;
}

std::string brief_indexed(uint32_t extension, std::string_view base) {
    std::string text = "(";
    if ((extension & 0xFF) != 0) text += signed_text(extension, 8) + ",";
    return text.append(base) + "," + index_register_text(extension) + ")";
}

// A base or outer displacement of the full format; a zero displacement prints nothing.
std::string displacement_text(DecodeContext& context, bool is_long) {
    const uint32_t value = is_long ? context.read_long() : context.read_word();
    return value == 0 ? std::string() : signed_text(value, is_long ? 32 : 16);
}

// Base and index suppressed, and no base displacement (a null one, or the reserved size 0). With
// no indirection the operand is address 0; indirections 4-7 without an index are reserved, as is
// size 0 before the indirection with a null outer displacement. An indirection through address 0
// is a real mode, with or without an outer displacement.
bool zero_or_reserved(uint32_t extension) {
    if ((extension & 0xE0) != 0xC0) return false;
    const uint32_t indirection = extension & 7;
    const bool null_base_displacement = (extension & 0x30) == 0x10;
    return !(indirection == 2 || indirection == 3 || (indirection == 1 && null_base_displacement));
}

std::string full_indexed(DecodeContext& context, uint32_t extension, std::string_view base) {
    // Printed as "0", with nothing more read.
    if (zero_or_reserved(extension)) return "0";
    const uint32_t base_size = (extension >> 4) & 3;
    const std::string base_displacement = base_size >= 2 ? displacement_text(context, base_size == 3) : "";
    const bool has_outer = (extension & 2) && (extension & 0x47) < 0x44;
    const std::string outer_displacement = has_outer ? displacement_text(context, (extension & 3) == 3) : "";
    const uint32_t indirection = extension & 7;
    const bool pre = indirection >= 1 && indirection <= 3;
    const bool post = indirection >= 5;

    std::string text = "(";
    bool printed = false;
    const auto part = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (printed) text += ',';
        text.append(piece);
        printed = true;
    };
    if (pre || post) text += '[';
    part(base_displacement);
    part(extension & 0x80 ? std::string_view() : base);
    if (post) text += ']';
    part(extension & 0x40 ? std::string() : index_register_text(extension));
    if (pre) text += ']';
    part(outer_displacement);
    return text + ")";
}

std::string indexed(DecodeContext& context, std::string_view base) {
    const uint32_t extension = context.read_word();
    // Bit 8 selects the full format, the only one that may read more words.
    return extension & 0x100 ? full_indexed(context, extension, base) : brief_indexed(extension, base);
}

std::string program_relative(DecodeContext& context) {
    // Taken before the read, because the PC value used is the address of the displacement word
    // itself. With that word at 0x1002, displacement 0x0010 targets 0x1012 and 0xFFFE targets
    // 0x1000.
    const uint32_t extension_address = context.current_address();
    const uint32_t displacement = context.read_word();
    context.set_comment("; ($" + hex(extension_address + sign_extend_16(displacement)) + ")");
    return "(" + signed_text(displacement, 16) + ",PC)";
}

std::string special_mode(DecodeContext& context, uint32_t field, OperandSize size) {
    switch (field & 7) {
        case 0: return "$" + hex(context.read_word()) + ".w";
        case 1: return "$" + hex(context.read_long()) + ".l";
        case 2: return program_relative(context);
        case 3: return indexed(context, "PC");
        case 4: return immediate_text(context, size);
        default: return "INVALID " + hex(field);
    }
}

}  // namespace

// The size matters only for immediate operands, where it is passed on to immediate_text; the other
// modes ignore it.
std::string format_ea(DecodeContext& context, uint32_t field, OperandSize size) {
    field &= 0x3F;  // masked: callers pass opcode fields, never more than six bits
    const uint32_t n = field & 7;
    switch (field >> 3) {
        case 0: return data_register(n);
        case 1: return address_register(n);
        case 2: return "(" + address_register(n) + ")";
        case 3: return "(" + address_register(n) + ")+";
        case 4: return "-(" + address_register(n) + ")";
        // A zero displacement is still printed here, unlike in the indexed forms.
        case 5: return "(" + signed_text(context.read_word(), 16) + "," + address_register(n) + ")";
        case 6: return indexed(context, address_register(n));
        default: return special_mode(context, field, size);
    }
}
