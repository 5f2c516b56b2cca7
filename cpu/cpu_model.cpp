/*
 * Copies one row of a constant table into cpu_state, so that instruction handlers and the execute
 * loop find model differences as plain fields. The 68EC020 and 68020 rows share a cycle family and
 * differ only in the model bit and the address mask. Registers, pc and the stack bank are left
 * untouched.
 */
#include "cpu/cpu_core.h"
#include "cpu/cycle_tables.h"

namespace {

struct ModelColumn {
    uint32_t cpu_model, address_bus_mask, sr_valid_bits;
    CycleFamily cycles;
    int32_t bcc_byte_not_taken, bcc_word_not_taken, dbcc_not_expired, dbcc_expired;
    int32_t movem_word_shift, movem_long_shift, shift_cycle_shift, reset_cycles;
};

// Columns 1-4 of the model selection: 68000, 68010, 68EC020, 68020.
constexpr ModelColumn model_table[] = {
    {1, 0x00FFFFFF, 0xA71F, CYCLES_68000, -2, 2, -2, 2, 2, 3, 1, 132},
    {2, 0x00FFFFFF, 0xA71F, CYCLES_68010, -4, 0, 0, 6, 2, 3, 1, 130},
    {4, 0x00FFFFFF, 0xF71F, CYCLES_68020, -2, 0, 0, 4, 2, 2, 0, 518},
    {8, 0xFFFFFFFF, 0xF71F, CYCLES_68020, -2, 0, 0, 4, 2, 2, 0, 518},
};

}  // namespace

namespace CpuCore {

void set_cpu_model(int model) {
    // Numbers outside 1 to 4 leave the current model in place.
    if (model < 1 || model > 4) return;
    const ModelColumn& column = model_table[model - 1];
    CpuState& s = cpu_state;
    s.cpu_model = column.cpu_model;
    s.address_bus_mask = column.address_bus_mask;
    s.sr_valid_bits = column.sr_valid_bits;
    // Only a pointer is kept, so opcode cycles filled in after this call are still seen.
    s.instruction_cycles = instruction_cycle_tables[column.cycles].data();
    s.exception_cycles = exception_cycle_tables[column.cycles].data();
    s.bcc_byte_not_taken = column.bcc_byte_not_taken;
    s.bcc_word_not_taken = column.bcc_word_not_taken;
    s.dbcc_not_expired = column.dbcc_not_expired;
    s.dbcc_expired = column.dbcc_expired;
    s.movem_word_shift = column.movem_word_shift;
    s.movem_long_shift = column.movem_long_shift;
    s.shift_cycle_shift = column.shift_cycle_shift;
    s.reset_cycles = column.reset_cycles;
}

}  // namespace CpuCore
