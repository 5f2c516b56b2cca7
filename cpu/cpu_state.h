#pragma once

#include <array>
#include <cstdint>

class CpuContext;

// The one live 68000-family register block. Condition flags are whole words of which one bit
// counts: C and X in bit 8, N and V in bit 7, and Z is set exactly when `nonzero_result` is 0.
struct CpuState {
    uint32_t cpu_model;  // 1 = 68000, 2 = 68010, 4 = 68EC020, 8 = 68020: a bit set for the handlers' tests
    std::array<uint32_t, 16> registers;  // D0-D7 then A0-A7, so a 4-bit register number indexes it
    uint32_t prev_pc;
    uint32_t pc;  // all 32 bits held; the address mask applies only where an address is used
    std::array<uint32_t, 7> stack_bank;  // inactive stack pointers: USP at 0, ISP at 4, MSP at 6
    uint32_t vbr;
    uint32_t sfc, dfc, cacr, caar;
    uint32_t opcode_word;
    uint32_t trace1, trace0;  // the SR values 0x8000 and 0x4000, or 0
    uint32_t supervisor;      // 4 or 0
    uint32_t master;          // 2 or 0
    uint32_t flag_x, flag_n, nonzero_result, flag_v, flag_c;
    uint32_t interrupt_mask;     // level << 8
    uint32_t pending_interrupt;  // level << 8, 0 when none
    int32_t interrupt_cycles;
    uint32_t halt_state;
    uint32_t address_bus_mask;
    uint32_t sr_valid_bits;
    int32_t bcc_byte_not_taken, bcc_word_not_taken, dbcc_not_expired, dbcc_expired;
    int32_t movem_word_shift, movem_long_shift, shift_cycle_shift, reset_cycles;
    const uint8_t* instruction_cycles;  // the selected model's 65,536 opcode cycles
    const uint8_t* exception_cycles;    // the selected model's 256 cycles by vector number

    uint32_t& d(uint32_t n) { return registers[n & 7]; }
    uint32_t& a(uint32_t n) { return registers[8 + (n & 7)]; }
};

extern CpuState cpu_state;
extern int32_t cycles_remaining;
extern int32_t cycles_requested;
extern CpuContext* active_cpu_context;
