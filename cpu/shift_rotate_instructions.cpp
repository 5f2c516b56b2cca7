#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "cpu/instruction_families.h"

namespace {

// Numbered as the opcode's type and direction fields, type << 1 | direction (1 = left).
enum class ShiftOp : uint8_t { Asr, Asl, Lsr, Lsl, Roxr, Roxl, Ror, Rol };

enum class Count : uint8_t { Immediate, Register };

constexpr uint32_t type_field(ShiftOp op) { return static_cast<uint32_t>(op) >> 1; }
constexpr uint32_t direction_field(ShiftOp op) { return static_cast<uint32_t>(op) & 1; }

// Entry i has the top min(i, size) bits of the operand set: the fill of an arithmetic right
// shift, and the bits whose equality decides ASL's overflow.
template <int Size>
constexpr std::array<uint32_t, 65> make_sign_fill() {
    constexpr int bits = OperandSize<Size>::bits;
    std::array<uint32_t, 65> fill{};
    for (int i = 1; i <= 64; ++i) fill[i] = (OperandSize<Size>::mask << (bits - std::min(i, bits))) & OperandSize<Size>::mask;
    return fill;
}

template <int Size>
constexpr std::array<uint32_t, 65> sign_fill = make_sign_fill<Size>();

// ASL overflows when the sign changes at any step: the top n + 1 bits are not all alike, or, once
// the count reaches the width, any bit was set.
template <int Size>
constexpr uint32_t asl_overflow(uint32_t v, uint32_t n) {
    if (n >= OperandSize<Size>::bits) return v != 0;
    const uint32_t top = v & sign_fill<Size>[n + 1];
    return top != 0 && top != sign_fill<Size>[n + 1];
}

struct Shifted {
    uint32_t result;
    uint32_t carry;     // 0 or 1
    uint32_t overflow;  // 0 or 1
};

// One shift of an operand by a count of 1 to 63, in constant time. Counts of the operand's width and
// more are settled before any host shift so that none reaches the width of the host word.
template <ShiftOp Op, int Size>
constexpr Shifted shifted(uint32_t v, uint32_t n, uint32_t x) {
    using S = OperandSize<Size>;
    constexpr uint32_t s = S::bits;
    const uint32_t sign = (v >> (s - 1)) & 1;
    if constexpr (Op == ShiftOp::Asr) {
        if (n >= s) return {sign ? S::mask : 0, sign, 0};
        return {(v >> n) | (sign ? sign_fill<Size>[n] : 0), (v >> (n - 1)) & 1, 0};
    } else if constexpr (Op == ShiftOp::Asl || Op == ShiftOp::Lsl) {
        const uint32_t overflow = Op == ShiftOp::Asl ? asl_overflow<Size>(v, n) : 0;
        if (n > s) return {0, 0, overflow};
        if (n == s) return {0, v & 1, overflow};
        return {(v << n) & S::mask, (v >> (s - n)) & 1, overflow};
    } else if constexpr (Op == ShiftOp::Lsr) {
        if (n > s) return {0, 0, 0};
        if (n == s) return {0, sign, 0};
        return {v >> n, (v >> (n - 1)) & 1, 0};
    } else if constexpr (Op == ShiftOp::Ror || Op == ShiftOp::Rol) {
        const uint32_t k = n % s;
        uint32_t r = v;
        if (k != 0) r = (Op == ShiftOp::Ror ? (v >> k) | (v << (s - k)) : (v << k) | (v >> (s - k))) & S::mask;
        return {r, Op == ShiftOp::Ror ? (r >> (s - 1)) & 1 : r & 1, 0};
    } else {
        // X sits above the operand; 33 bits for a long, so the rotation works in 64.
        constexpr uint64_t wide_mask = (uint64_t{1} << (s + 1)) - 1;
        const uint32_t k = n % (s + 1);
        uint64_t w = uint64_t{x} << s | v;
        if (k != 0) w = (Op == ShiftOp::Roxr ? (w >> k) | (w << (s + 1 - k)) : (w << k) | (w >> (s + 1 - k))) & wide_mask;
        return {static_cast<uint32_t>(w) & S::mask, static_cast<uint32_t>(w >> s) & 1, 0};
    }
}

constexpr bool rotates_through_x(ShiftOp op) { return op == ShiftOp::Roxr || op == ShiftOp::Roxl; }
constexpr bool keeps_x(ShiftOp op) { return op == ShiftOp::Ror || op == ShiftOp::Rol; }

// Shifts `v` by `n` (0 to 63), writes the flags and returns the result.
template <ShiftOp Op, int Size>
uint32_t shift_with_flags(uint32_t v, uint32_t n) {
    CpuState& s = cpu_state;
    uint32_t r = v;
    if (n == 0) {
        // A zero register count moves nothing: C is cleared (X for the rotates through X), X stays.
        s.flag_c = rotates_through_x(Op) ? s.flag_x : 0;
        s.flag_v = 0;
    } else {
        const Shifted out = shifted<Op, Size>(v, n, (s.flag_x >> 8) & 1);
        r = out.result;
        s.flag_c = out.carry << 8;
        s.flag_v = out.overflow << 7;
        if constexpr (!keeps_x(Op)) s.flag_x = s.flag_c;
    }
    s.flag_n = r >> OperandSize<Size>::sign_shift;
    s.nonzero_result = r;
    return r;
}

template <ShiftOp Op, int Size, Count C>
void shift_register() {
    CpuState& s = cpu_state;
    const uint32_t field = (s.opcode_word >> 9) & 7;
    uint32_t n;
    if constexpr (C == Count::Immediate) {
        n = ((field - 1) & 7) + 1;  // the field's 0 stands for 8
    } else {
        // The per-bit charge takes the count modulo 64 before the size limits its effect.
        n = s.d(field) & 63;
        cycles_remaining -= static_cast<int32_t>(n << s.shift_cycle_shift);
    }
    uint32_t& dy = s.d(s.opcode_word);
    store_low<Size>(dy, shift_with_flags<Op, Size>(dy & OperandSize<Size>::mask, n));
}

// The memory forms shift one word by one bit.
template <ShiftOp Op, EaMode Mode>
void shift_memory() {
    const Operand<Mode, 2> operand;
    const uint32_t v = operand.read() & OperandSize<2>::mask;
    operand.write(shift_with_flags<Op, 2>(v, 1));
}

// 68020 cycles of each instruction, indexed by ShiftOp.
struct ShiftCycles {
    uint8_t immediate, register_count;
    uint8_t memory, memory_displaced, memory_indexed;  // (An) (An)+ (xxx); -(An) (d16,An); (d8,An,Xn)
};
constexpr ShiftCycles shift_cycles[] = {
    {6, 6, 9, 10, 12},    {8, 8, 10, 11, 13},   // ASR, ASL
    {4, 6, 9, 10, 12},    {4, 6, 9, 10, 12},    // LSR, LSL
    {12, 12, 9, 10, 12},  {12, 12, 9, 10, 12},  // ROXR, ROXL
    {8, 8, 11, 12, 14},   {8, 8, 11, 12, 14},   // ROR, ROL
};

constexpr uint32_t size_field(int size) { return size == 1 ? 0 : size == 2 ? 1 : 2; }

template <ShiftOp Op, int Size, Count C>
constexpr OpcodeTableEntry register_row() {
    const ShiftCycles& c = shift_cycles[static_cast<int>(Op)];
    const uint8_t old_models = Size == 4 ? 8 : 6;
    const uint32_t count_field = C == Count::Register ? 1 : 0;
    return row<&shift_register<Op, Size, C>>(0xF1F8,
               0xE000 | direction_field(Op) << 8 | size_field(Size) << 6 | count_field << 5 | type_field(Op) << 3,
               {old_models, old_models, C == Count::Register ? c.register_count : c.immediate});
}

template <ShiftOp Op, EaMode Mode>
constexpr Cycles memory_cycles() {
    const ShiftCycles& c = shift_cycles[static_cast<int>(Op)];
    switch (Mode) {
        case EaMode::Ind: return {12, 12, c.memory};
        case EaMode::PostInc: return {12, 12, c.memory};
        case EaMode::PreDec: return {14, 14, c.memory_displaced};
        case EaMode::Disp: return {16, 16, c.memory_displaced};
        case EaMode::Index: return {18, 18, c.memory_indexed};
        case EaMode::AbsShort: return {16, 16, c.memory};
        default: return {20, 20, c.memory};  // (xxx).L
    }
}

template <ShiftOp Op, EaMode... Modes>
constexpr std::array<OpcodeTableEntry, sizeof...(Modes)> memory_rows() {
    return {ea_row<&shift_memory<Op, Modes>>(0xFFC0, 0xE0C0 | type_field(Op) << 9 | direction_field(Op) << 8, Modes,
                   memory_cycles<Op, Modes>())...};
}

template <ShiftOp Op>
constexpr auto rows_of() {
    return join_rows(std::array{register_row<Op, 1, Count::Immediate>(), register_row<Op, 2, Count::Immediate>(),
                                register_row<Op, 4, Count::Immediate>(), register_row<Op, 1, Count::Register>(),
                                register_row<Op, 2, Count::Register>(), register_row<Op, 4, Count::Register>()},
                     memory_rows<Op, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index,
                                 EaMode::AbsShort, EaMode::AbsLong>());
}

template <std::size_t... Op>
constexpr auto all_rows(std::index_sequence<Op...>) {
    return join_rows(rows_of<static_cast<ShiftOp>(Op)>()...);
}

constexpr auto rows = all_rows(std::make_index_sequence<8>{});

}  // namespace

std::span<const OpcodeTableEntry> shift_rotate_rows() { return rows; }
