/*
 * Packs the separately held condition flags, mask, trace and mode bits into the 68000 family's
 * status word and unpacks them again, exchanging A7 with the stack banks as the mode bits are set.
 */
#include "cpu/cpu_core.h"

namespace CpuCore {

uint32_t get_sr() {
    const CpuState& s = cpu_state;
    return ((s.flag_c >> 8) & 1) | ((s.flag_v >> 6) & 2) | (s.nonzero_result == 0 ? 4 : 0) | ((s.flag_n >> 4) & 8) |
           ((s.flag_x >> 4) & 0x10) | s.interrupt_mask | (s.master << 11) | (s.supervisor << 11) | s.trace0 | s.trace1;
}

void set_ccr(uint32_t value) {
    CpuState& s = cpu_state;
    s.flag_x = (value & 0x10) << 4;
    s.flag_n = (value & 8) << 4;
    s.nonzero_result = (value & 4) ? 0 : 1;
    s.flag_v = (value & 2) << 6;
    s.flag_c = (value & 1) << 8;
}

void set_sr(uint32_t value) {
    CpuState& s = cpu_state;
    value &= s.sr_valid_bits;
    s.trace0 = value & 0x4000;
    s.trace1 = value & 0x8000;
    s.interrupt_mask = value & 0x700;
    set_ccr(value);
    // The shift brings S (bit 13) to 4 and M (bit 12) to 2.
    switch_stack((value >> 11) & 6);
}

void switch_stack(uint32_t new_bits) {
    CpuState& s = cpu_state;
    // A7 must be saved under the old mode bits before they change.
    s.stack_bank[stack_index(s.supervisor, s.master)] = s.a(7);
    s.supervisor = new_bits & 4;
    s.master = new_bits & 2;
    s.a(7) = s.stack_bank[stack_index(s.supervisor, s.master)];
}

}  // namespace CpuCore
