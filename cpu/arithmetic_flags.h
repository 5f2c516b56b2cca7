#pragma once

#include <cstdint>

#include "cpu/cpu_state.h"
#include "cpu/operand.h"

// Flag words of R = D + S and R = D - S at one operand size, shared by the addition, subtraction
// and compare instructions. S, D and R are 32-bit values as the instruction formed them: R is not
// masked, so for bytes and words the carry or borrow still sits above the operand, in bit 8 once
// shifted by the size's sign shift.
namespace ArithmeticFlags {

// C and X of an addition, in bit 8. A long has no bit above it, so the carry is worked out from
// the operands' and the result's top bits.
template <int Size>
constexpr uint32_t carry(uint32_t s, uint32_t d, uint32_t r) {
    if constexpr (Size == 4) return ((s & d) | (~r & (s | d))) >> 23;
    else return r >> OperandSize<Size>::sign_shift;
}

// C (and X) of a subtraction, in bit 8: a borrow leaves every bit above the operand set.
template <int Size>
constexpr uint32_t borrow(uint32_t s, uint32_t d, uint32_t r) {
    if constexpr (Size == 4) return ((s & r) | (~d & (s | r))) >> 23;
    else return r >> OperandSize<Size>::sign_shift;
}

// V in bit 7: both operands of one sign and a result of the other.
template <int Size>
constexpr uint32_t add_overflow(uint32_t s, uint32_t d, uint32_t r) {
    return ((s ^ r) & (d ^ r)) >> OperandSize<Size>::sign_shift;
}

// V in bit 7: operands of different signs and a result whose sign differs from D's.
template <int Size>
constexpr uint32_t subtract_overflow(uint32_t s, uint32_t d, uint32_t r) {
    return ((s ^ d) & (r ^ d)) >> OperandSize<Size>::sign_shift;
}

// X, C, N and V of an addition; Z is the caller's, since the extended forms only ever clear it.
template <int Size>
inline void store_add(uint32_t s, uint32_t d, uint32_t r) {
    CpuState& state = cpu_state;
    state.flag_x = state.flag_c = carry<Size>(s, d, r);
    state.flag_n = r >> OperandSize<Size>::sign_shift;
    state.flag_v = add_overflow<Size>(s, d, r);
}

// C, N and V of a subtraction; X and Z are the caller's (compares leave X, the extended forms
// only ever clear Z).
template <int Size>
inline void store_subtract(uint32_t s, uint32_t d, uint32_t r) {
    CpuState& state = cpu_state;
    state.flag_c = borrow<Size>(s, d, r);
    state.flag_n = r >> OperandSize<Size>::sign_shift;
    state.flag_v = subtract_overflow<Size>(s, d, r);
}

}  // namespace ArithmeticFlags
