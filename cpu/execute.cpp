#include "cpu/cpu_core.h"
#include "cpu/opcode_table.h"

namespace CpuCore {

int execute(int cycles) {
    CpuState& s = cpu_state;
    if (s.halt_state) {
        // Stopped: the slice passes without running anything until an interrupt ends STOP.
        cycles_remaining = 0;
        s.interrupt_cycles = 0;
        return cycles;
    }
    cycles_requested = cycles;
    cycles_remaining = cycles - s.interrupt_cycles;
    s.interrupt_cycles = 0;
    // No handler changes the context, its fetch image, the address mask or the cycle table, so the loop
    // keeps them at hand. The context itself is only needed for fetches outside the image and is
    // looked up there, which leaves a register for the opcode across the handler's call.
    const uint32_t address_mask = s.address_bus_mask;
    const uint8_t* const cycle_table = s.instruction_cycles;
    const CpuContext::FetchView image = active_cpu_context->fetch_view();
    // The handlers take and return the pc and the cycles left, which stay in registers from one step
    // to the next; `cycles_remaining` is stored by the handlers' entries and at the end.
    uint32_t pc = s.pc;
    int32_t cycles_left = cycles_remaining;
    // One instruction; true while the slice has cycles left.
    const auto step = [&] {
        s.prev_pc = pc;
        const uint32_t address = pc & address_mask;
        uint32_t opcode;
        if (const uint32_t index = CpuContext::image_index(address); index < image.count) [[likely]] {
            opcode = image.words[index];
        } else {
            // The bus may throw; the pc is past the opcode word then, as after any fetch, and the
            // cycles are those left after the last instruction.
            s.pc = pc + 2;
            cycles_remaining = cycles_left;
            opcode = active_cpu_context->fetch_word(address);
        }
        const InstructionEnd end = opcode_handlers[opcode](pc + 2, opcode, cycles_left);
        pc = static_cast<uint32_t>(end.pc);
        cycles_left = static_cast<int32_t>(end.cycles_left) - cycle_table[opcode];
        return cycles_left > 0;
    };
    // Four instructions to a pass: each taken jump costs the processor's front end time of its own,
    // and beside the handler's call and return, the jump back to the loop's top is one more.
    // The exits are marked unlikely so that the four steps lie one after the other, with the only
    // taken jump at the end.
    for (;;) {
        if (!step()) [[unlikely]]
            break;
        if (!step()) [[unlikely]]
            break;
        if (!step()) [[unlikely]]
            break;
        if (!step()) [[unlikely]]
            break;
    }
    s.prev_pc = s.pc;
    cycles_remaining = cycles_left - s.interrupt_cycles;
    s.interrupt_cycles = 0;
    return cycles_requested - cycles_remaining;
}

void reset() {
    static bool tables_built = false;
    if (!tables_built) {
        build_opcode_table();
        tables_built = true;
    }
    CpuState& s = cpu_state;
    if (s.cpu_model == 0) set_cpu_model(1);
    s.halt_state = 0;
    s.trace0 = s.trace1 = 0;
    s.interrupt_mask = 0x700;
    s.vbr = 0;
    // The old A7 is banked before supervisor and master change, or it would land in the wrong
    // slot.
    s.stack_bank[stack_index(s.supervisor, s.master)] = s.a(7);
    s.supervisor = 4;
    s.master = 0;
    s.a(7) = s.stack_bank[4];
    cycles_remaining = 0;
    // The two fetches that follow read the stack pointer from address 0 and the start pc from
    // address 4.
    jump(0);
    s.a(7) = fetch_long();
    s.pc = fetch_long();
    active_cpu_context->check_hooks(s.pc & s.address_bus_mask, 2, ACCESS_EXECUTE, 0);
}

uint32_t debug_read_word(uint32_t address) {
    const uint32_t value = active_cpu_context->bus->read(address, 2);
    active_cpu_context->check_hooks(address, 2, ACCESS_READ, value);
    return value;
}

uint32_t debug_read_long(uint32_t address) {
    const uint32_t value = active_cpu_context->bus->read(address, 4);
    active_cpu_context->check_hooks(address, 4, ACCESS_READ, value);
    return value;
}

}  // namespace CpuCore
