/*
 * Turns numbers, registers and immediates into the text pieces the formatters join. Hexadecimal
 * digits come from hex; hex4, signed_text and the immediate functions pad them, sign them or add a
 * prefix. The immediate functions take words from the DecodeContext as they format, so callers
 * must call them in the order the words follow the opcode.
 */
#include "disassembler/operand_text.h"

#include <array>
#include <charconv>

std::string hex(uint32_t value) {
    // Eight digits hold the largest 32-bit value, so the conversion cannot run out of room. It
    // writes no terminator, so the string ends at result.ptr.
    std::array<char, 8> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return {digits.data(), result.ptr};
}

std::string hex4(uint16_t value) {
    const std::string digits = hex(value);
    return std::string(4 - digits.size(), '0') + digits;
}

std::string signed_text(uint32_t value, unsigned bits) {
    // A 32-bit shift would be undefined, so the full mask is a separate case; bits must be at
    // least 1. With 8 bits, 0xFE has its top bit set and prints as -$2.
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFF : (uint32_t{1} << bits) - 1;
    value &= mask;
    // Unsigned negation, so the most negative value of each size has a magnitude too.
    if (value & (uint32_t{1} << (bits - 1))) return "-$" + hex((0 - value) & mask);
    return "$" + hex(value);
}

std::string left(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

std::string column(std::string_view mnemonic) { return left(mnemonic, 7) + ' '; }

std::string sized(std::string_view name, OperandSize size) {
    // Indexed by the numeric order of OperandSize, so reordering the enum changes the suffixes.
    constexpr std::array<std::string_view, 8> suffixes = {".b", ".w", ".l", "", "", "", "", ""};
    return std::string(name).append(suffixes[static_cast<std::size_t>(size) & 7]);  // masked to the table
}

std::string register_text(bool address_register, uint32_t number) {
    return (address_register ? "A" : "D") + std::to_string(number);
}

std::string data_register(uint32_t number) { return register_text(false, number); }

std::string address_register(uint32_t number) { return register_text(true, number); }

namespace {

uint32_t read_immediate(DecodeContext& context, OperandSize size) {
    if (size == OperandSize::longword) return context.read_long();
    const uint32_t word = context.read_word();
    return size == OperandSize::word ? word : word & 0xFF;
}

// A value of two or three longwords as one "%x" number, most significant longword first.
std::string multiple_longword_digits(DecodeContext& context, int longwords) {
    std::string digits;
    for (int i = 0; i < longwords; ++i) {
        const std::string part = hex(context.read_long());
        // Padding keeps the inner zeros: longwords 1 and 2 join as 0000000100000002 and print as
        // 100000002.
        digits += std::string(8 - part.size(), '0') + part;
    }
    const std::size_t first = digits.find_first_not_of('0');
    // A value of zero has no other digit to start from, yet must print one.
    return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

std::string immediate_text(DecodeContext& context, OperandSize size) {
    switch (size) {
        case OperandSize::double_longword: return "#$" + multiple_longword_digits(context, 2);
        case OperandSize::triple_longword: return "#$" + multiple_longword_digits(context, 3);
        default: return "#$" + hex(read_immediate(context, size));
    }
}

std::string signed_immediate_text(DecodeContext& context, OperandSize size) {
    return "#" + signed_text(read_immediate(context, size), size_bits(size));
}

std::string illegal_text(uint16_t opcode) { return "dc.w $" + hex4(opcode) + "; ILLEGAL"; }
