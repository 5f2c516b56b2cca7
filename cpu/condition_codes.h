#pragma once

#include <cstdint>

#include "cpu/cpu_state.h"

// The sixteen conditions of Bcc, DBcc, Scc and TRAPcc (opcode bits 11-8).
enum ConditionCode : uint32_t {
    CONDITION_T, CONDITION_F, CONDITION_HI, CONDITION_LS, CONDITION_CC, CONDITION_CS, CONDITION_NE, CONDITION_EQ,
    CONDITION_VC, CONDITION_VS, CONDITION_PL, CONDITION_MI, CONDITION_GE, CONDITION_LT, CONDITION_GT, CONDITION_LE,
};

// Tests a condition on the live flag words (C bit 8, N and V bit 7, Z when `nonzero_result` is 0).
// The code is a template argument so that each handler's test folds to the flags it needs.
template <uint32_t Code>
inline bool condition_holds() {
    static_assert(Code < 16, "a condition code is four bits");
    const CpuState& s = cpu_state;
    const bool carry = s.flag_c & 0x100;
    const bool zero = s.nonzero_result == 0;
    const bool less = (s.flag_n ^ s.flag_v) & 0x80;
    switch (Code) {
        case CONDITION_T: return true;
        case CONDITION_F: return false;
        case CONDITION_HI: return !carry && !zero;
        case CONDITION_LS: return carry || zero;
        case CONDITION_CC: return !carry;
        case CONDITION_CS: return carry;
        case CONDITION_NE: return !zero;
        case CONDITION_EQ: return zero;
        case CONDITION_VC: return !(s.flag_v & 0x80);
        case CONDITION_VS: return s.flag_v & 0x80;
        case CONDITION_PL: return !(s.flag_n & 0x80);
        case CONDITION_MI: return s.flag_n & 0x80;
        case CONDITION_GE: return !less;
        case CONDITION_LT: return less;
        case CONDITION_GT: return !less && !zero;
        default: return less || zero;  // LE
    }
}
