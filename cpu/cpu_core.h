#pragma once

#include <cstdint>

#include "bus/big_endian.h"
#include "cpu/cpu_context.h"
#include "cpu/cpu_state.h"

// The interpreter: free operations over the one live `CpuState` and the active context.
namespace CpuCore {

// What a handler leaves: the pc and the cycles left in the slice after its own charges (the
// opcode's table cycles are not yet taken off). Fields of 64 bits come back in a register each; a
// pair of 32-bit ones would be packed into one.
struct InstructionEnd {
    uint64_t pc;
    int64_t cycles_left;
};
// Runs the instruction of `opcode` before `pc` (the address after its opcode word) with
// `cycles_left` in the slice.
using OpcodeHandler = InstructionEnd (*)(uint32_t pc, uint32_t opcode, int32_t cycles_left);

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

// The 68020 full extension format, the out-of-line part of `index_address`.
uint32_t full_format_address(uint32_t base, uint32_t ext, uint32_t xn);

// Reads for the disassembler: the exact address given, hook-checked.
uint32_t debug_read_word(uint32_t address);
uint32_t debug_read_long(uint32_t address);

// Index of the stack bank slot of a mode: 0 user, 4 interrupt, 6 master.
inline uint32_t stack_index(uint32_t supervisor, uint32_t master) { return supervisor | ((supervisor >> 1) & master); }

// The operations below are forced into every handler that uses them: a call and its return cost
// more than the fast paths they would wrap. Only their rare paths are calls.

// Instruction-stream reads: the fetch image where it holds the words, else the bus; never hook-checked.
[[gnu::always_inline]] inline uint32_t fetch_word() {
    const uint32_t address = cpu_state.pc & cpu_state.address_bus_mask;
    cpu_state.pc += 2;
    return active_cpu_context->fetch_word(address);
}

[[gnu::always_inline]] inline uint32_t fetch_long() {
    const uint32_t address = cpu_state.pc & cpu_state.address_bus_mask;
    cpu_state.pc += 4;
    return active_cpu_context->fetch_long(address);
}

// Brief and full extension-word addressing from `base`; may read a pointer and charge cycles.
// The brief format, by far the most common, is worked out inline.
[[gnu::always_inline]] inline uint32_t index_address(uint32_t base) {
    const CpuState& s = cpu_state;
    const uint32_t ext = fetch_word();
    // A 16-bit extension word: ext >> 12 is a register number 0-15 of the D0-D7, A0-A7 array.
    const uint32_t index_register = s.registers[ext >> 12];
    const uint32_t xn = (ext & 0x800) ? index_register : static_cast<uint32_t>(static_cast<int16_t>(index_register));
    const uint32_t displacement = static_cast<uint32_t>(static_cast<int8_t>(ext));
    // The 68000 and 68010 know no scale and no full format.
    if (s.cpu_model & 3) return base + xn + displacement;
    if ((ext & 0x100) == 0) return base + (xn << ((ext >> 9) & 3)) + displacement;
    return full_format_address(base, ext, xn);
}

// Data accesses: masked, through the bus, then the hook check with the access's size and value.
// Plain memory where no hook can be hit is read and written in place; the rest takes the general
// path, out of line.
template <int Size>
[[gnu::always_inline]] inline uint32_t read(uint32_t address) {
    const uint32_t masked = address & cpu_state.address_bus_mask;
    CpuContext& context = *active_cpu_context;
    const uint8_t* bytes = context.bus->plain_bytes(masked, Size);
    if (!bytes || context.may_hook(masked, Size)) [[unlikely]]
        return context.read_data(masked, Size);
    return load_big_endian(bytes, Size);
}

template <int Size>
[[gnu::always_inline]] inline void write(uint32_t address, uint32_t value) {
    const uint32_t masked = address & cpu_state.address_bus_mask;
    CpuContext& context = *active_cpu_context;
    uint8_t* bytes = context.bus->plain_bytes_for_write(masked, Size);
    if (!bytes || context.may_hook(masked, Size)) [[unlikely]]
        return context.write_data(masked, value, Size);
    store_big_endian(bytes, value, Size);
}

// A data read at `a[7]`, which then rises past it: the returns, and RTE's frame.
template <int Size>
[[gnu::always_inline]] inline uint32_t pop() {
    const uint32_t value = read<Size>(cpu_state.a(7));
    cpu_state.a(7) += Size;
    return value;
}
[[gnu::always_inline]] inline uint32_t pop_word() { return pop<2>(); }
[[gnu::always_inline]] inline uint32_t pop_long() { return pop<4>(); }

inline uint32_t read_byte(uint32_t address) { return read<1>(address); }
inline uint32_t read_word(uint32_t address) { return read<2>(address); }
inline uint32_t read_long(uint32_t address) { return read<4>(address); }
inline void write_byte(uint32_t address, uint32_t value) { write<1>(address, value); }
inline void write_word(uint32_t address, uint32_t value) { write<2>(address, value); }
inline void write_long(uint32_t address, uint32_t value) { write<4>(address, value); }

// Program-relative operand read: what big-endian memory holds at the address, from the fetch image
// (unmasked) when the whole operand lies in it, else from the bus like an instruction fetch.
template <int Size>
[[gnu::always_inline]] inline uint32_t read_program(uint32_t address) {
    const CpuContext& context = *active_cpu_context;
    if (context.range_in_image(address, Size)) [[likely]]
        return context.image_value<Size>(address);
    return context.bus->read(address & cpu_state.address_bus_mask, Size);
}

// Every non-sequential change of `pc`: the register keeps all bits, the check sees the masked target.
[[gnu::always_inline]] inline void jump(uint32_t target) {
    cpu_state.pc = target;
    active_cpu_context->check_hooks(target & cpu_state.address_bus_mask, 2, ACCESS_EXECUTE, 0);
}

}  // namespace CpuCore
