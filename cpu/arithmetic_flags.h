#pragma once

#include <cstdint>

#include "cpu/cpu_state.h"
#include "cpu/operand.h"

// Flag words of R = D + S and R = D - S at one operand size, shared by the addition, subtraction
// and compare instructions. S and D are 32-bit values as the instruction formed them; the caller
// works the result out in 64 bits (`wide`), so that the carry or borrow out of the operand's top
// bit, at any size, lands in bit 8 once shifted by the size's sign shift: for a long that is bit 32,
// where a borrow leaves every bit above the operand set just as it does for bytes and words.
namespace ArithmeticFlags {

// C and X of an addition, C of a subtraction, in bit 8.
template <int Size>
constexpr uint32_t carry(uint64_t wide) {
    return static_cast<uint32_t>(wide >> OperandSize<Size>::sign_shift);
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
inline void store_add(uint32_t s, uint32_t d, uint64_t wide) {
    CpuState& state = cpu_state;
    const uint32_t r = static_cast<uint32_t>(wide);
    state.flag_x = state.flag_c = carry<Size>(wide);
    state.flag_n = r >> OperandSize<Size>::sign_shift;
    state.flag_v = add_overflow<Size>(s, d, r);
}

// C, N and V of a subtraction; X and Z are the caller's (compares leave X, the extended forms
// only ever clear Z).
template <int Size>
inline void store_subtract(uint32_t s, uint32_t d, uint64_t wide) {
    CpuState& state = cpu_state;
    const uint32_t r = static_cast<uint32_t>(wide);
    state.flag_c = carry<Size>(wide);
    state.flag_n = r >> OperandSize<Size>::sign_shift;
    state.flag_v = subtract_overflow<Size>(s, d, r);
}

}  // namespace ArithmeticFlags
