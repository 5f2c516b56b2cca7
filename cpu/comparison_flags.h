#pragma once

#include <cstdint>

#include "cpu/cpu_state.h"
#include "cpu/operand.h"

// The flag words of a comparison dst - src = diff at one operand size, as CMP leaves them; the
// read-modify-write and bounds instructions compare this way. Operands come masked to `Size`.
namespace ComparisonFlags {

// C in bit 8: the borrow out of the operand's top bit.
template <int Size>
constexpr uint32_t borrow(uint32_t dst, uint32_t src, uint32_t diff) {
    if constexpr (Size == 4) return (((diff | src) & ~dst) | (diff & src)) >> 23;
    else return diff >> OperandSize<Size>::sign_shift;
}

// V in bit 7.
template <int Size>
constexpr uint32_t overflow(uint32_t dst, uint32_t src, uint32_t diff) {
    return ((dst ^ src) & (dst ^ diff)) >> OperandSize<Size>::sign_shift;
}

// Writes N, Z, V and C (X stays); true when the operands are equal.
template <int Size>
inline bool compare(uint32_t dst, uint32_t src) {
    CpuState& s = cpu_state;
    const uint32_t diff = dst - src;
    s.flag_n = diff >> OperandSize<Size>::sign_shift;
    s.nonzero_result = diff & OperandSize<Size>::mask;
    s.flag_v = overflow<Size>(dst, src, diff);
    s.flag_c = borrow<Size>(dst, src, diff);
    return s.nonzero_result == 0;
}

}  // namespace ComparisonFlags
