#include <array>

#include "cpu/instruction_families.h"

// ABCD, SBCD, NBCD, PACK and UNPK. Decimal operands are bytes; the adjust steps below also fix
// the result of operands that are not valid decimal digits. V is never written, and Z is only
// ever cleared, so a multi-byte decimal sum keeps Z set only when every byte came out zero.
namespace {

uint32_t extend_bit() { return (cpu_state.flag_x >> 8) & 1; }

void set_decimal_flags(uint32_t result, bool carry) {
    CpuState& s = cpu_state;
    s.flag_c = s.flag_x = carry ? 0x100 : 0;
    s.flag_n = result;
    s.nonzero_result |= result;
}

// dst + src + X, digit by digit on unsigned values.
uint32_t add_decimal(uint32_t src, uint32_t dst) {
    uint32_t low = (dst & 0x0F) + (src & 0x0F) + extend_bit();
    if (low > 9) low += 6;
    uint32_t result = low + (src & 0xF0) + (dst & 0xF0);
    const bool carry = result > 0x99;
    if (carry) result -= 0xA0;
    result &= 0xFF;
    set_decimal_flags(result, carry);
    return result;
}

// dst - src - X; the intermediates go negative, so they are signed.
uint32_t subtract_decimal(uint32_t src, uint32_t dst) {
    int32_t low = static_cast<int32_t>(dst & 0x0F) - static_cast<int32_t>(src & 0x0F) - static_cast<int32_t>(extend_bit());
    if (low > 9 || low < 0) low -= 6;
    int32_t result = low + static_cast<int32_t>(dst & 0xF0) - static_cast<int32_t>(src & 0xF0);
    const bool borrow = result < 0 || result > 0x99;
    if (borrow) result += 0xA0;
    const uint32_t byte = static_cast<uint32_t>(result) & 0xFF;
    set_decimal_flags(byte, borrow);
    return byte;
}

using DecimalOperation = uint32_t (*)(uint32_t src, uint32_t dst);

constexpr EaMode predecrement(bool register_7) { return register_7 ? EaMode::PreDecA7 : EaMode::PreDec; }

// The source register sits in bits 0-2, the destination in bits 9-11.
template <EaMode Mode>
using SourceByte = Operand<Mode, 1, 0>;
template <EaMode Mode>
using DestinationByte = Operand<Mode, 1, 9>;

template <DecimalOperation Operation>
void decimal_registers() {
    const SourceByte<EaMode::Dn> source;
    const DestinationByte<EaMode::Dn> destination;
    destination.write(Operation(source.read(), destination.read()));
}

// -(Ay),-(Ax): source byte read, then the destination byte, then the result written back to it.
template <DecimalOperation Operation, bool SourceA7, bool DestinationA7>
void decimal_memory() {
    const SourceByte<predecrement(SourceA7)> source;
    const uint32_t src = source.read();
    const DestinationByte<predecrement(DestinationA7)> destination;
    destination.write(Operation(src, destination.read()));
}

// 0 - dst - X. A zero result (dst + X being 0 or 0x100) writes nothing back, not even to memory.
template <EaMode Mode>
void negate_decimal() {
    CpuState& s = cpu_state;
    const Operand<Mode, 1> operand;
    uint32_t result = (0x9A - operand.read() - extend_bit()) & 0xFF;
    if (result == 0x9A) {
        s.flag_c = s.flag_x = 0;
        s.flag_n = result;
        return;
    }
    if ((result & 0x0F) == 0x0A) result = ((result & 0xF0) + 0x10) & 0xFF;
    set_decimal_flags(result, true);
    operand.write(result);
}

// Bits 11-8 and 3-0 of a 16-bit value, as one byte.
uint32_t packed(uint32_t value) { return ((value >> 4) & 0xF0) | (value & 0x0F); }
// The two digits of a byte spread into the low nibbles of a word.
uint32_t unpacked(uint32_t byte) { return ((byte & 0xF0) << 4) | (byte & 0x0F); }

void pack_registers() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    const uint32_t adjustment = CpuCore::fetch_word();
    DestinationByte<EaMode::Dn>().write(packed(Operand<EaMode::Dn, 2>().read() + adjustment));
}

// Both source bytes are read before the adjustment word is fetched; the word's high byte lies lower.
template <bool SourceA7, bool DestinationA7>
void pack_memory() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    const uint32_t low = SourceByte<predecrement(SourceA7)>().read() & 0xFF;
    const uint32_t high = SourceByte<predecrement(SourceA7)>().read() & 0xFF;
    const uint32_t adjustment = CpuCore::fetch_word();
    DestinationByte<predecrement(DestinationA7)>().write(packed((high << 8 | low) + adjustment));
}

void unpack_registers() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    const uint32_t adjustment = CpuCore::fetch_word();
    Operand<EaMode::Dn, 2, 9>().write(unpacked(SourceByte<EaMode::Dn>().read()) + adjustment);
}

// The result word goes low byte first, each byte at the next lower address.
template <bool SourceA7, bool DestinationA7>
void unpack_memory() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    const uint32_t byte = SourceByte<predecrement(SourceA7)>().read() & 0xFF;
    const uint32_t value = unpacked(byte) + CpuCore::fetch_word();
    DestinationByte<predecrement(DestinationA7)>().write(value);
    DestinationByte<predecrement(DestinationA7)>().write(value >> 8);
}

// The -(Ay),-(Ax) forms: x and y free, then y = 7, x = 7 and both 7, whose handlers step A7 by 2.
template <class HandlerOf>
constexpr std::array<OpcodeTableEntry, 4> predecrement_rows(HandlerOf, uint32_t match, Cycles cycles) {
    return {
        row<HandlerOf{}.template operator()<false, false>()>(0xF1F8, match, cycles),
        row<HandlerOf{}.template operator()<true, false>()>(0xF1FF, match | 7, cycles),
        row<HandlerOf{}.template operator()<false, true>()>(0xFFF8, match | 7 << 9, cycles),
        row<HandlerOf{}.template operator()<true, true>()>(0xFFFF, match | 7 << 9 | 7, cycles),
    };
}

template <DecimalOperation Operation>
constexpr std::array<OpcodeTableEntry, 5> decimal_operation_rows(uint32_t base) {
    return join_rows(std::array{row<&decimal_registers<Operation>>(0xF1F8, base, {6, 6, 4})},
                     predecrement_rows([]<bool Y7, bool X7> { return &decimal_memory<Operation, Y7, X7>; }, base | 0x08,
                                       {18, 18, 16}));
}

constexpr auto rows = join_rows(
    decimal_operation_rows<&add_decimal>(0xC100), decimal_operation_rows<&subtract_decimal>(0x8100),
    ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PostIncA7, EaMode::PreDec, EaMode::PreDecA7, EaMode::Disp,
            EaMode::Index, EaMode::AbsShort, EaMode::AbsLong>(
        []<EaMode M> { return &negate_decimal<M>; }, 0xFFC0, 0x4800,
        {{{6, 6, 6}, {12, 12, 10}, {12, 12, 10}, {12, 12, 10}, {14, 14, 11}, {14, 14, 11}, {16, 16, 11}, {18, 18, 13},
         {16, 16, 10}, {20, 20, 10}}}),
    std::array{row<&pack_registers>(0xF1F8, 0x8140, {0, 0, 6}), row<&unpack_registers>(0xF1F8, 0x8180, {0, 0, 8})},
    predecrement_rows([]<bool Y7, bool X7> { return &pack_memory<Y7, X7>; }, 0x8148, {0, 0, 13}),
    predecrement_rows([]<bool Y7, bool X7> { return &unpack_memory<Y7, X7>; }, 0x8188, {0, 0, 13}));

}  // namespace

std::span<const OpcodeTableEntry> decimal_rows() { return rows; }
