/*
 * Enters 68000-family exceptions and interrupts. `begin_exception` captures the status register
 * and moves to a supervisor stack, a frame that depends on the processor model is pushed there,
 * and the pc is loaded from the vector table. Exceptions raised by instructions charge
 * `cycles_remaining`, interrupts `interrupt_cycles`.
 */
#include "cpu/cpu_core.h"

namespace CpuCore {

namespace {

enum : uint32_t {
    VECTOR_ILLEGAL_INSTRUCTION = 4,
    VECTOR_PRIVILEGE_VIOLATION = 8,
    VECTOR_LINE_1010 = 10,
    VECTOR_LINE_1111 = 11,
    VECTOR_FORMAT_ERROR = 14,
    VECTOR_UNINITIALISED_INTERRUPT = 15,
    VECTOR_AUTOVECTOR_BASE = 24,
};

template <int Size>
void push(uint32_t value) {
    cpu_state.a(7) -= Size;
    write<Size>(cpu_state.a(7), value);
}

// Every frame format is a format/vector word (and, for format 2, the instruction address above
// it) on top of the 68000 form.
void push_format_word(uint32_t format, uint32_t vector) { push<2>(format | vector << 2); }

// Exceptions whose cycles replace the opcode's own table cycles.
void instruction_exception(uint32_t vector, uint32_t stacked_pc) {
    const uint32_t sr = begin_exception();
    push_frame_format0(sr, stacked_pc, vector);
    jump_to_vector(vector);
    // `execute` takes off the opcode's table cycles afterwards, so they are given back here: with
    // 4 for the opcode and 20 for the exception, this subtracts 16 and the loop 4.
    cycles_remaining += cpu_state.instruction_cycles[cpu_state.opcode_word] - cpu_state.exception_cycles[vector];
}

}  // namespace

uint32_t begin_exception() {
    CpuState& s = cpu_state;
    const uint32_t sr = get_sr();
    s.trace0 = s.trace1 = 0;
    // A7 is banked under the old mode, before `supervisor` changes. From user mode the index is 0
    // even when `master` is 2; the new stack is then slot 4 | 2 = 6.
    s.stack_bank[stack_index(s.supervisor, s.master)] = s.a(7);
    s.supervisor = 4;
    s.a(7) = s.stack_bank[4 | s.master];
    return sr;
}

void push_frame_68000(uint32_t pc, uint32_t sr) {
    push<4>(pc);
    push<2>(sr);
}

void push_frame_format0(uint32_t sr, uint32_t pc, uint32_t vector) {
    if (cpu_state.cpu_model == 1) {
        push_frame_68000(pc, sr);
        return;
    }
    push_format_word(0x0000, vector);
    push_frame_68000(pc, sr);
}

void push_frame_format1(uint32_t vector, uint32_t pc, uint32_t sr) {
    push_format_word(0x1000, vector);
    push_frame_68000(pc, sr);
}

void push_frame_format2(uint32_t vector, uint32_t sr) {
    push<4>(cpu_state.prev_pc);
    push_format_word(0x2000, vector);
    push_frame_68000(cpu_state.pc, sr);
}

void jump_to_vector(uint32_t vector) { jump(read_long(cpu_state.vbr + 4 * vector)); }

void raise_trap(uint32_t vector) {
    const uint32_t sr = begin_exception();
    if (cpu_state.cpu_model & 3)
        push_frame_format0(sr, cpu_state.pc, vector);
    else
        push_frame_format2(vector, sr);
    jump_to_vector(vector);
    // Nothing is given back here, so the opcode's table cycles are charged as well.
    cycles_remaining -= cpu_state.exception_cycles[vector];
}

void illegal_instruction() { instruction_exception(VECTOR_ILLEGAL_INSTRUCTION, cpu_state.prev_pc); }

void privilege_violation() { instruction_exception(VECTOR_PRIVILEGE_VIOLATION, cpu_state.prev_pc); }

void format_error() { instruction_exception(VECTOR_FORMAT_ERROR, cpu_state.pc); }

void line_1010_exception() { instruction_exception(VECTOR_LINE_1010, cpu_state.prev_pc); }

void line_1111_exception() { instruction_exception(VECTOR_LINE_1111, cpu_state.prev_pc); }

void take_interrupt(uint32_t level) {
    CpuState& s = cpu_state;
    s.halt_state &= ~1u;
    const uint32_t sr = begin_exception();
    s.interrupt_mask = level << 8;
    const uint32_t vector = VECTOR_AUTOVECTOR_BASE + level;
    uint32_t handler = read_long(s.vbr + 4 * vector);
    // The fallback changes only the address jumped to; the frame still carries the autovector
    // number, such as 30 for level 6.
    if (handler == 0) handler = read_long(s.vbr + 4 * VECTOR_UNINITIALISED_INTERRUPT);
    push_frame_format0(sr, s.pc, vector);
    if (s.master && (s.cpu_model & 0xC)) {
        // The frame above went to the master stack; the throwaway frame goes on the interrupt stack.
        switch_stack(s.supervisor);
        // An interrupted SR of 0x1000 is stacked as 0x3000, so a return through this frame stays
        // in supervisor mode and gets back to the master stack's frame.
        push_frame_format1(vector, s.pc, sr | 0x2000);
    }
    jump(handler);
    s.interrupt_cycles += s.exception_cycles[vector];
    s.pending_interrupt = 0;
}

void set_sr_and_check_interrupt(uint32_t value) {
    set_sr(value);
    // The new mask must already be set. Both sides are level << 8, and equal is not enough: a
    // pending 0x300 waits under mask 0x300 and is taken under 0x200.
    if (cpu_state.pending_interrupt > cpu_state.interrupt_mask) take_interrupt(cpu_state.pending_interrupt >> 8);
}

}  // namespace CpuCore
