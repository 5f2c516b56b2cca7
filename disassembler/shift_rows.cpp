#include <array>
#include <utility>

#include "disassembler/decoder_rows.h"
#include "disassembler/formatter_templates.h"

namespace {

// Type 0 arithmetic, 1 logical, 2 rotate with extend, 3 rotate; then "r" or "l".
std::string shift_name(unsigned type, bool left) {
    constexpr std::array<std::string_view, 4> names = {"as", "ls", "rox", "ro"};
    return std::string(names[type & 3]) + (left ? "l" : "r");
}

// "asr.b   #%d, D%d" (count from the quick table) or "asr.b   D%d, D%d" (count register first).
template <unsigned Type, bool Left, OperandSize Size, bool CountInRegister>
std::string register_shift(DecodeContext& context) {
    const std::string count = CountInRegister ? data_register(context.register_x())
                                              : "#" + std::to_string(quick_values[context.register_x()]);
    return column(sized(shift_name(Type, Left), Size)) + count + ", " + data_register(context.register_y());
}

// "asr.w   %s": the memory form shifts a word by one.
template <unsigned Type, bool Left>
std::string memory_shift(DecodeContext& context) {
    const std::string operand = format_ea(context, context.ea_field(), OperandSize::word);
    return column(sized(shift_name(Type, Left), OperandSize::word)) + operand;
}

// Register forms: 0xE000 + 0x100 left + 8 type (+ 0x20 with the count in a register), sizes 0x40 apart.
template <std::size_t I>
constexpr DecoderRow register_row() {
    constexpr unsigned type = I % 4;
    constexpr bool left = (I / 4) % 2;
    constexpr unsigned size = (I / 8) % 3;
    constexpr bool in_register = I / 24;
    return {&register_shift<type, left, static_cast<OperandSize>(size), in_register>, 0xF1F8,
            0xE000 + 0x100 * left + 8 * type + 0x20 * in_register + 0x40 * size, 0};
}

// Memory forms: 0xE0C0 + 0x200 type + 0x100 left.
template <std::size_t I>
constexpr DecoderRow memory_row() {
    constexpr unsigned type = I % 4;
    constexpr bool left = I / 4;
    return {&memory_shift<type, left>, 0xFFC0, 0xE0C0 + 0x200 * type + 0x100 * left, 0x3F8};
}

template <std::size_t... Register, std::size_t... Memory>
constexpr std::array<DecoderRow, sizeof...(Register) + sizeof...(Memory)> make_rows(std::index_sequence<Register...>,
                                                                                    std::index_sequence<Memory...>) {
    return {register_row<Register>()..., memory_row<Memory>()...};
}

// 4 types x 2 directions x 3 sizes x 2 count forms, and 4 types x 2 directions in memory.
constexpr auto rows = make_rows(std::make_index_sequence<48>(), std::make_index_sequence<8>());

}  // namespace

std::span<const DecoderRow> DecoderRows::shift_rows() { return rows; }
