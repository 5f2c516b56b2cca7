/*
 * Checks how the CPU core enters resets, interrupts and exceptions: which stack takes the frame,
 * what the frame holds, where the PC goes and how many cycles are charged. The fixture builds a
 * test machine around one assembled program, and the tests read the global cpu_state that the core
 * works on. Some tests run a slice through the machine; others call the core's entry functions
 * directly and so see the cycle counters before a slice settles them. Writing the SR can swap A7
 * with a slot of stack_bank, so tests fill a slot before the set_sr that loads it.
 */
#include <gtest/gtest.h>

#include "cpu/cpu_core.h"
#include "cpu/opcode_table.h"
#include "tests/support/cpu_test_machine.h"

namespace {

constexpr const char* program = "exceptions";
constexpr uint32_t stack_top = 0x10010000;

uint32_t label(const char* name) { return CpuTestMachine::label(program, name); }

class Exceptions : public testing::Test {
protected:
    Exceptions() : machine(CpuTestMachine::fixture(program)) {}

    // Offsets count from the current A7, the low end of the newest frame: 0 is the SR, 2 the PC, 6
    // the format and vector word, and 8 the instruction address in a format 2 frame.
    uint32_t stacked(uint32_t offset, int size) { return machine.read(cpu_state.a(7) + offset, size); }

    // Runs the opcode at `address` as the only instruction of a slice; returns the cycles charged.
    int run_at(uint32_t address) {
        cpu_state.pc = address;
        // A budget of one cycle is used up by the first instruction, so the slice ends there, with
        // the PC at the handler if an exception was raised.
        return machine.run(1);
    }

    CpuTestMachine machine;
};

TEST_F(Exceptions, ResetLoadsStackAndPcFromTheVectors) {
    EXPECT_EQ(cpu_state.a(7), stack_top);
    EXPECT_EQ(cpu_state.pc, label("start"));
    EXPECT_EQ(CpuCore::get_sr() & 0xF700, 0x2700u);
    EXPECT_EQ(cpu_state.supervisor, 4u);
    EXPECT_EQ(cpu_state.master, 0u);

    // A reset from user mode saves the old A7 as the USP.
    CpuCore::set_sr(0x0000);
    // In user mode A7 is live and its slot in stack_bank is stale until a mode change stores it,
    // so the 0x5000 found there below comes from the reset.
    cpu_state.a(7) = 0x5000;
    cpu_state.d(2) = 0x77;
    CpuCore::reset();
    EXPECT_EQ(cpu_state.stack_bank[0], 0x5000u);
    EXPECT_EQ(cpu_state.a(7), stack_top);
    EXPECT_EQ(cpu_state.d(2), 0x77u);  // data registers survive a reset
}

TEST_F(Exceptions, ResetReadsOfTheVectorsAreNotDataReads) {
    // Addresses 0 to 7 hold the initial stack pointer and PC. A read hook on them must stay silent
    // during the reset, while the execute hook at the start address does fire on the second one.
    machine.context.add_hook({0, 7, ACCESS_READ, 1, HOOK_END_SLICE});
    CpuCore::reset();
    EXPECT_EQ(machine.context.hit_hook, nullptr);
    machine.context.add_hook({0x400, 0x400, ACCESS_EXECUTE, 1, HOOK_END_SLICE});
    CpuCore::reset();
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, 0x400u);
}

TEST_F(Exceptions, ExecuteRunsAtLeastOneInstruction) {
    EXPECT_EQ(machine.run(1), 2);  // NOP: 2 cycles on the 68020
    EXPECT_EQ(cpu_state.pc, label("start") + 2);
    // After three NOPs 6 of the 7 cycles are spent and 1 is left, so a fourth runs and the slice
    // returns 8.
    EXPECT_EQ(machine.run(7), 8);  // four NOPs: the last one overshoots
    EXPECT_EQ(cpu_state.pc, label("start") + 10);
    EXPECT_EQ(cpu_state.prev_pc, cpu_state.pc);
}

TEST_F(Exceptions, InterruptCyclesAreChargedToTheNextSlice) {
    // No slice is running, so the entry leaves its 30 cycles in interrupt_cycles for the next run
    // to collect. That slice of 10 starts 20 in debt and still runs one instruction: 30 + 2 = 32.
    CpuCore::take_interrupt(7);
    EXPECT_EQ(cpu_state.interrupt_cycles, 30);
    cpu_state.pc = label("start");
    EXPECT_EQ(machine.run(10), 32);  // 30 owed: only one NOP runs
    EXPECT_EQ(cpu_state.pc, label("start") + 2);
    EXPECT_EQ(cpu_state.interrupt_cycles, 0);
}

// Stands in for an SR write that lowers the mask below the pending level in the middle of a slice.
void lower_mask_to_zero() { CpuCore::set_sr_and_check_interrupt(0x2000); }

TEST_F(Exceptions, InterruptTakenInsideASliceIsChargedAtItsEnd) {
    const uint32_t opcode = machine.read(label("unassigned_opcode"), 2);
    const CpuCore::OpcodeHandler original = opcode_handlers[opcode];
    opcode_handlers[opcode] = &CpuCore::opcode_entry<&lower_mask_to_zero>;  // its table cycles are 0
    cpu_state.pending_interrupt = 1 << 8;
    cpu_state.pc = label("unassigned_opcode");
    // The 30 cycles must wait until the slice is over. Taken off at the entry, they would exhaust
    // the budget of 4 and neither NOP of the handler would run.
    const int charged = machine.run(4);
    opcode_handlers[opcode] = original;
    EXPECT_EQ(charged, 4 + 30);  // two NOPs of the handler, then the entry's 30 cycles
    EXPECT_EQ(cpu_state.pc, label("level1_handler") + 4);
    EXPECT_EQ(cpu_state.interrupt_cycles, 0);
}

TEST_F(Exceptions, StoppedCpuRunsNothing) {
    machine.run(1);
    const int requested = cycles_requested;
    cpu_state.halt_state = 1;
    const uint32_t pc = cpu_state.pc;
    EXPECT_EQ(machine.run(500), 500);
    EXPECT_EQ(cpu_state.pc, pc);
    EXPECT_EQ(cycles_remaining, 0);
    EXPECT_EQ(cycles_requested, requested);
    CpuCore::take_interrupt(7);
    EXPECT_EQ(cpu_state.halt_state, 0u);
}

TEST_F(Exceptions, IllegalOpcodeStacksItsOwnAddressOnEveryModel) {
    for (int model : {1, 2, 3, 4}) {
        machine.select_model(model);
        // Read after select_model, because the models do not share one stack top: the 68010 starts
        // at low_stack_top.
        const uint32_t top = cpu_state.a(7);
        const uint32_t sr = CpuCore::get_sr();
        EXPECT_EQ(run_at(label("illegal_opcode")), model <= 2 ? (model == 1 ? 34 : 38) : 20) << model;
        EXPECT_EQ(cpu_state.pc, label("illegal_handler"));
        EXPECT_EQ(stacked(0, 2), sr);
        EXPECT_EQ(stacked(2, 4), label("illegal_opcode"));
        if (model == 1) {
            EXPECT_EQ(cpu_state.a(7), top - 6);  // the 68000 form: PC and SR only
        } else {
            EXPECT_EQ(stacked(6, 2), 4u << 2);
            EXPECT_EQ(cpu_state.a(7), top - 8);
        }
    }
}

TEST_F(Exceptions, UnassignedOpcodeCostsTheExceptionOnly) {
    EXPECT_EQ(run_at(label("unassigned_opcode")), 20);
    EXPECT_EQ(cpu_state.pc, label("illegal_handler"));
}

TEST_F(Exceptions, InstructionExceptionsStackTheirPc) {
    struct Case {
        void (*raise)();
        const char* handler;
        uint32_t vector;
        bool stacks_next;  // the address after the opcode word, not the opcode's own
    };
    const Case cases[] = {
        {&CpuCore::privilege_violation, "privilege_handler", 8, false},
        {&CpuCore::line_1010_exception, "line_a_handler", 10, false},
        {&CpuCore::line_1111_exception, "line_f_handler", 11, false},
        {&CpuCore::format_error, "format_handler", 14, true},
    };
    for (const Case& c : cases) {
        CpuCore::reset();
        cpu_state.prev_pc = 0x1000;
        cpu_state.pc = 0x1002;
        cpu_state.opcode_word = 0x4E71;  // table cycles 2 are cancelled
        cycles_remaining = 100;
        c.raise();
        EXPECT_EQ(cpu_state.pc, label(c.handler));
        EXPECT_EQ(stacked(2, 4), c.stacks_next ? 0x1002u : 0x1000u) << c.vector;
        EXPECT_EQ(stacked(6, 2), c.vector << 2);
        // No slice runs here, so nothing takes off the NOP's 2 table cycles. The exception gives
        // them back in advance, which leaves 102 less its own cost here and charges the bare
        // exception cost in a real slice.
        EXPECT_EQ(cycles_remaining, 100 + 2 - cpu_state.exception_cycles[c.vector]);
    }
}

TEST_F(Exceptions, TrapOn68020PushesFormat2WithTheInstructionAddress) {
    cpu_state.prev_pc = 0x1000;
    cpu_state.pc = 0x1002;
    cycles_remaining = 100;
    CpuCore::set_sr(0x2700);
    CpuCore::raise_trap(5);
    EXPECT_EQ(cpu_state.a(7), stack_top - 12);
    EXPECT_EQ(stacked(0, 2), 0x2700u);
    EXPECT_EQ(stacked(2, 4), 0x1002u);
    EXPECT_EQ(stacked(6, 2), 0x2000u | 5 << 2);
    EXPECT_EQ(stacked(8, 4), 0x1000u);
    EXPECT_EQ(cpu_state.pc, label("zero_divide_handler"));
    EXPECT_EQ(cycles_remaining, 100 - 38);  // on top of the table cycles
}

TEST_F(Exceptions, TrapOn68010UsesFormat0) {
    machine.select_model(2);
    cpu_state.pc = 0x1002;
    CpuCore::raise_trap(5);
    EXPECT_EQ(cpu_state.a(7), CpuTestMachine::low_stack_top - 8);
    EXPECT_EQ(stacked(2, 4), 0x1002u);
    EXPECT_EQ(stacked(6, 2), 5u << 2);
}

// The frame goes on the master stack when M is set and on the interrupt stack when it is clear,
// from user mode as from supervisor mode; M itself stays as it was.
TEST_F(Exceptions, ExceptionEntryTakesTheSupervisorStackTheMBitSelects) {
    constexpr uint32_t user_stack = 0x10008000, master_stack = 0x1000C000;
    struct Case {
        uint32_t sr;
        uint32_t frame_stack;
    };
    const Case cases[] = {{0x0015, stack_top}, {0x1015, master_stack}, {0x3015, master_stack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sr);
        // S set and M clear makes A7 the interrupt stack, so the assignment below sets that one.
        // set_sr(c.sr) has to come last, because it banks this A7 and loads the stack the case
        // starts on.
        CpuCore::set_sr(0x2700);
        cpu_state.a(7) = stack_top;
        cpu_state.stack_bank[0] = user_stack;
        cpu_state.stack_bank[6] = master_stack;
        CpuCore::set_sr(c.sr);
        cpu_state.pc = 0x1002;
        CpuCore::raise_trap(5);
        EXPECT_EQ(cpu_state.supervisor, 4u);
        EXPECT_EQ(cpu_state.master, c.sr & 0x1000 ? 2u : 0u);
        EXPECT_EQ(cpu_state.a(7), c.frame_stack - 12);
        EXPECT_EQ(stacked(0, 2), c.sr);
        EXPECT_EQ(cpu_state.stack_bank[0], user_stack);
    }
}

// Both the autovector and vector 15 are read from the table that VBR points at; the relocated
// table holds 0 for level 1, whose entry in the table at 0 is set.
TEST_F(Exceptions, ZeroAutovectorGoesThroughVector15WithItsOwnFrameAndCycles) {
    struct Case {
        uint32_t vbr, level;
        const char* handler;
    };
    const Case cases[] = {
        {0, 5, "uninitialised_handler"},
        {0x2000, 5, "relocated_uninitialised_handler"},
        {0x2000, 1, "relocated_uninitialised_handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " vbr " << c.vbr);
        CpuCore::set_sr(0x2000);
        cpu_state.a(7) = stack_top;
        // No slice collects the cycles between cases, so they are cleared to make the 30 below the
        // cost of this entry alone.
        cpu_state.interrupt_cycles = 0;
        cpu_state.vbr = c.vbr;
        cpu_state.pc = 0x404;
        CpuCore::take_interrupt(c.level);
        EXPECT_EQ(cpu_state.pc, label(c.handler));
        EXPECT_EQ(stacked(2, 4), 0x404u);
        // The frame names the autovector although the handler came from vector 15: level 5 gives
        // 29 << 2 = 0x74, not 15 << 2 = 0x3C.
        EXPECT_EQ(stacked(6, 2), (24 + c.level) << 2);
        EXPECT_EQ(cpu_state.interrupt_cycles, 30);
        EXPECT_EQ(cpu_state.interrupt_mask, c.level << 8);
        EXPECT_EQ(cpu_state.pending_interrupt, 0u);
    }
}

TEST_F(Exceptions, InterruptWithMasterSetLeavesTwoFrames) {
    const uint32_t msp = 0x10008000;
    cpu_state.stack_bank[6] = msp;
    CpuCore::set_sr(0x3204);  // S and M set, mask 2, Z
    ASSERT_EQ(cpu_state.a(7), msp);
    cpu_state.pc = 0x406;
    // The first frame, format 0, goes on the master stack. M is then cleared, A7 becomes the
    // interrupt stack, and a format 1 frame with the same PC and vector follows there: its format
    // word is 0x107C against 0x007C in the first.
    CpuCore::take_interrupt(7);
    EXPECT_EQ(cpu_state.master, 0u);
    EXPECT_EQ(cpu_state.a(7), stack_top - 8);  // the interrupt stack
    EXPECT_EQ(cpu_state.stack_bank[6], msp - 8);
    EXPECT_EQ(machine.read(msp - 8, 2), 0x3204u);
    EXPECT_EQ(machine.read(msp - 6, 4), 0x406u);
    EXPECT_EQ(machine.read(msp - 2, 2), 31u << 2);
    EXPECT_EQ(stacked(0, 2), 0x3204u | 0x2000);
    EXPECT_EQ(stacked(2, 4), 0x406u);
    EXPECT_EQ(stacked(6, 2), 0x1000u | 31 << 2);
    EXPECT_EQ(cpu_state.pc, label("level7_handler"));
}

TEST_F(Exceptions, PendingInterruptIsTakenOnlyAboveTheMask) {
    cpu_state.pending_interrupt = 7 << 8;
    // Level 7 gets no special treatment: at mask 7 it is not above the mask and waits, and at mask
    // 6 it is taken.
    CpuCore::set_sr_and_check_interrupt(0x2700);
    EXPECT_EQ(cpu_state.pending_interrupt, 7u << 8);
    EXPECT_EQ(cpu_state.pc, label("start"));
    CpuCore::set_sr_and_check_interrupt(0x2600);
    EXPECT_EQ(cpu_state.pending_interrupt, 0u);
    EXPECT_EQ(cpu_state.pc, label("level7_handler"));
    EXPECT_EQ(cpu_state.interrupt_mask, 0x700u);
}

TEST_F(Exceptions, VectorFetchAndFramesAreHookChecked) {
    machine.context.add_hook({0x8C, 0x8F, ACCESS_READ, 1, HOOK_END_SLICE});
    machine.context.add_hook({stack_top - 6, stack_top - 5, ACCESS_WRITE, 1, HOOK_END_SLICE});  // format word
    cpu_state.pc = 0x1002;
    cycles_remaining = 50;
    CpuCore::raise_trap(35);
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook, &machine.context.hooks()[0]);  // the vector read came last
    EXPECT_EQ(machine.context.hooks()[1].hit_value, 0x2000u | 35 << 2);
    EXPECT_EQ(cpu_state.pc, label("trap3_handler"));
    // A hook hit sets the count to 0 and the entry's 20 cycles come off afterwards; without a hit
    // 30 would be left.
    EXPECT_EQ(cycles_remaining, -20);
}

TEST_F(Exceptions, HookHitAtExceptionEntryEndsTheSliceWithTheRemainingCycles) {
    machine.context.add_hook({label("illegal_handler"), label("illegal_handler"), ACCESS_EXECUTE, 1, HOOK_END_SLICE});
    cpu_state.pc = label("illegal_opcode");
    EXPECT_EQ(machine.run(100), 120);  // the 100 left at the hit plus the exception's 20
    EXPECT_EQ(cycles_requested, 100);
    EXPECT_EQ(machine.context.hit_hook->hit_pc, label("illegal_handler"));
    // The state is saved once the PC is at the handler, before an instruction there has run.
    EXPECT_EQ(machine.context.saved_state->pc, label("illegal_handler"));
}

TEST_F(Exceptions, PopsReadFromTheStackAndRaiseIt) {
    machine.write(stack_top - 6, 0x1234, 2);
    machine.write(stack_top - 4, 0xCAFEBABE, 4);
    cpu_state.a(7) = stack_top - 6;
    EXPECT_EQ(CpuCore::pop_word(), 0x1234u);
    EXPECT_EQ(CpuCore::pop_long(), 0xCAFEBABEu);
    EXPECT_EQ(cpu_state.a(7), stack_top);
}

}  // namespace
