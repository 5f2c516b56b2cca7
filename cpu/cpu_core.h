#pragma once

#include <cstdint>

#include "cpu/cpu_context.h"
#include "cpu/cpu_state.h"

// The interpreter: free operations over the one live `CpuState` and the active context.
namespace CpuCore {

using OpcodeHandler = void (*)();

// Status register and processor model.
uint32_t get_sr();
void set_sr(uint32_t value);
void set_ccr(uint32_t value);
void switch_stack(uint32_t new_bits);
void set_cpu_model(int model);

// Execute loop, reset, exceptions and interrupts.
int execute(int cycles);
void reset();
void take_interrupt(uint32_t level);
void set_sr_and_check_interrupt(uint32_t value);
uint32_t begin_exception();
void push_frame_68000(uint32_t pc, uint32_t sr);
void push_frame_format0(uint32_t sr, uint32_t pc, uint32_t vector);
void push_frame_format1(uint32_t vector, uint32_t pc, uint32_t sr);
void push_frame_format2(uint32_t vector, uint32_t sr);
void jump_to_vector(uint32_t vector);
void raise_trap(uint32_t vector);
void illegal_instruction();
void privilege_violation();
void format_error();
void line_1010_exception();
void line_1111_exception();
uint32_t pop_word();
uint32_t pop_long();

// Brief and full extension-word addressing from `base`; may read a pointer and charge cycles.
uint32_t index_address(uint32_t base);

// Reads for the disassembler: the exact address given, hook-checked.
uint32_t debug_read_word(uint32_t address);
uint32_t debug_read_long(uint32_t address);

// Index of the stack bank slot of a mode: 0 user, 4 interrupt, 6 master.
inline uint32_t stack_index(uint32_t supervisor, uint32_t master) { return supervisor | ((supervisor >> 1) & master); }

// Instruction-stream reads: the fetch image where it holds the words, else the bus; never hook-checked.
inline uint32_t fetch_word() {
    const uint32_t address = cpu_state.pc & cpu_state.address_bus_mask;
    cpu_state.pc += 2;
    const CpuContext& context = *active_cpu_context;
    if (context.word_in_image(address)) return context.image_word(address);
    return context.bus->read(address, 2) & 0xFFFF;
}

inline uint32_t fetch_long() {
    const uint32_t address = cpu_state.pc & cpu_state.address_bus_mask;
    const CpuContext& context = *active_cpu_context;
    if ((address & 1) == 0 && context.range_in_image(address, 4)) {
        cpu_state.pc += 4;
        return uint32_t{context.image_word(address)} << 16 | context.image_word(address + 2);
    }
    cpu_state.pc += 4;
    return context.bus->read(address, 4);
}

// Data accesses: masked, through the bus, then the hook check with the access's size and value.
template <int Size>
inline uint32_t read(uint32_t address) {
    const uint32_t masked = address & cpu_state.address_bus_mask;
    CpuContext& context = *active_cpu_context;
    const uint32_t value = context.bus->read(masked, Size);
    context.check_hooks(masked, Size, ACCESS_READ, value);
    return value;
}

template <int Size>
inline void write(uint32_t address, uint32_t value) {
    const uint32_t masked = address & cpu_state.address_bus_mask;
    CpuContext& context = *active_cpu_context;
    context.bus->write(masked, value, Size);
    context.check_hooks(masked, Size, ACCESS_WRITE, value);
}

inline uint32_t read_byte(uint32_t address) { return read<1>(address); }
inline uint32_t read_word(uint32_t address) { return read<2>(address); }
inline uint32_t read_long(uint32_t address) { return read<4>(address); }
inline void write_byte(uint32_t address, uint32_t value) { write<1>(address, value); }
inline void write_word(uint32_t address, uint32_t value) { write<2>(address, value); }
inline void write_long(uint32_t address, uint32_t value) { write<4>(address, value); }

// Program-relative operand read: what big-endian memory holds at the address, from the fetch image
// (unmasked) when the whole operand lies in it, else from the bus like an instruction fetch.
template <int Size>
inline uint32_t read_program(uint32_t address) {
    const CpuContext& context = *active_cpu_context;
    if (context.range_in_image(address, Size)) {
        uint32_t value = 0;
        for (int i = 0; i < Size; ++i) value = value << 8 | context.image_byte(address + i);
        return value;
    }
    return context.bus->read(address & cpu_state.address_bus_mask, Size);
}

// Every non-sequential change of `pc`: the register keeps all bits, the check sees the masked target.
inline void jump(uint32_t target) {
    cpu_state.pc = target;
    active_cpu_context->check_hooks(target & cpu_state.address_bus_mask, 2, ACCESS_EXECUTE, 0);
}

}  // namespace CpuCore
