#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cpu/cpu_core.h"
#include "tests/support/cpu_test_machine.h"

namespace {

constexpr const char* program = "system_cases";

uint32_t label(const std::string& name) { return CpuTestMachine::label(program, name); }

// The fixture's vector table sends vector v to 0x8000 + 16 v.
constexpr uint32_t handler_of(uint32_t vector) { return 0x8000 + 16 * vector; }

enum Model { M68000 = 1, M68010 = 2, M68EC020 = 3, M68020 = 4 };

class SystemControl : public testing::Test {
protected:
    SystemControl() : machine(CpuTestMachine::fixture(program)) {}

    // A model of the test's choice, reset, then the given SR (supervisor mode by default).
    void start(Model model, uint32_t sr = 0x2700) {
        machine.select_model(model);
        CpuCore::set_sr(sr);
        stack_top = cpu_state.a(7);
        // The 24-bit models reach only the low RAM; the 68020 uses the main RAM.
        data = model == M68020 ? CpuTestMachine::ram_base : CpuTestMachine::low_ram_base;
    }

    // Runs the instruction at a label as the only one of a slice and returns its cycles.
    int run_at(const std::string& name) {
        cpu_state.pc = label(name);
        return machine.run(1);
    }

    uint32_t stacked(uint32_t offset, int size) { return machine.read(cpu_state.a(7) + offset, size); }

    // Checks the exception frame just taken: vector, stacked SR and PC, format (-1: the 68000's
    // six bytes; 2 adds the instruction address) and the supervisor stack it lies on.
    void expect_exception(uint32_t vector, uint32_t sr, uint32_t pc, int format, uint32_t instruction = 0) {
        EXPECT_EQ(cpu_state.pc, handler_of(vector));
        EXPECT_EQ(cpu_state.supervisor, 4u);
        EXPECT_EQ(stacked(0, 2), sr);
        EXPECT_EQ(stacked(2, 4), pc);
        if (format < 0) {
            EXPECT_EQ(cpu_state.a(7), stack_top - 6);
            return;
        }
        EXPECT_EQ(stacked(6, 2), static_cast<uint32_t>(format << 12) | vector << 2);
        if (format == 2) {
            EXPECT_EQ(stacked(8, 4), instruction);
            EXPECT_EQ(cpu_state.a(7), stack_top - 12);
        } else {
            EXPECT_EQ(cpu_state.a(7), stack_top - 8);
        }
    }

    // Puts SR, PC and a format word at `address` as an exception frame would lie there.
    void place_frame(uint32_t address, uint32_t sr, uint32_t pc, uint32_t format_word) {
        machine.write(address, sr, 2);
        machine.write(address + 2, pc, 4);
        machine.write(address + 6, format_word, 2);
    }

    CpuTestMachine machine;
    uint32_t stack_top = 0;
    uint32_t data = 0;
};

// Instructions that raise an exception (or, with the condition false, go on).
struct RaiseCase {
    const char* label;
    Model model;
    uint32_t ccr;
    int vector;     // -1: no exception
    int pc_offset;  // the stacked PC, or the next PC without exception, from the label
    int format;     // -1: the 68000's six-byte frame
    int cycles;
};

const RaiseCase raise_cases[] = {
    {"trap_15", M68020, 0, 47, 2, 0, 24},
    {"trap_15", M68000, 0, 47, 2, -1, 38},
    {"trap_3", M68010, 0, 35, 2, 0, 42},
    {"trapv", M68020, 0x02, 7, 2, 2, 24},
    {"trapv", M68000, 0x02, 7, 2, -1, 38},
    {"trapv", M68020, 0x00, -1, 2, 0, 4},
    {"trapne_w", M68020, 0x00, 7, 4, 2, 26},
    {"trapne_w", M68020, 0x04, -1, 4, 0, 6},
    {"trapeq_none", M68020, 0x04, 7, 2, 2, 24},
    {"trapt_l", M68020, 0x00, 7, 6, 2, 28},
    {"trapf_none", M68020, 0x1F, -1, 2, 0, 4},
    {"trapt_l", M68010, 0x00, 4, 0, 0, 38},  // 68020 only: an illegal instruction at its own address
    {"illegal", M68020, 0, 4, 0, 0, 20},
    {"illegal", M68000, 0, 4, 0, -1, 34},
    {"bkpt", M68020, 0, 4, 0, 0, 20},
    {"bkpt", M68000, 0, 4, 0, -1, 34},
    {"line_1010", M68020, 0, 10, 0, 0, 20},
    {"line_1010", M68000, 0, 10, 0, -1, 4},
    {"line_1111", M68020, 0, 11, 0, 0, 20},
    {"coprocessor_general", M68020, 0, -1, 2, 0, 4},  // runs on with the word after the opcode
    {"coprocessor_branch", M68020, 0, -1, 2, 0, 4},
    {"coprocessor_general", M68000, 0, 11, 0, -1, 4},
    {"coprocessor_general", M68010, 0, 11, 0, 0, 4},
};

TEST_F(SystemControl, ExceptionInstructionsStackTheirFramesAndCharge) {
    for (const RaiseCase& c : raise_cases) {
        SCOPED_TRACE(std::string(c.label) + " on model " + std::to_string(c.model));
        start(c.model, 0x2700 | c.ccr);
        const uint32_t sr = CpuCore::get_sr();
        const uint32_t at = label(c.label);
        EXPECT_EQ(run_at(c.label), c.cycles);
        if (c.vector < 0) {
            EXPECT_EQ(cpu_state.pc, at + c.pc_offset);
            EXPECT_EQ(cpu_state.a(7), stack_top);
        } else {
            expect_exception(c.vector, sr, at + c.pc_offset, c.format, at);
        }
    }
}

TEST_F(SystemControl, TrapFromUserModeEntersTheSupervisorStack) {
    start(M68020, 0x0000);
    cpu_state.a(7) = 0x10000800;
    run_at("trap_3");
    EXPECT_EQ(cpu_state.a(7), 0x10010000u - 8);
    EXPECT_EQ(cpu_state.stack_bank[0], 0x10000800u);
    EXPECT_EQ(stacked(0, 2), 0x0000u);
    EXPECT_EQ(CpuCore::get_sr() & 0x2000, 0x2000u);
}

// Privileged instructions in user mode: the privilege violation at the instruction's own address,
// before any extension word is fetched or any register or memory is touched.
TEST_F(SystemControl, PrivilegedInstructionsRaiseThePrivilegeViolationInUserMode) {
    const char* privileged[] = {"rte",         "stop_2700",     "reset",        "move_from_sr_d0", "move_to_sr_imm",
                                "move_to_usp", "move_from_usp", "movec_to_vbr", "movec_from_vbr",  "move_to_sr_d1"};
    for (const char* name : privileged) {
        SCOPED_TRACE(name);
        start(M68020, 0x0000);
        cpu_state.a(7) = 0x10000800;
        cpu_state.d(0) = 0x11111111;
        cpu_state.d(1) = 0x22222222;
        cpu_state.a(3) = 0x33333333;
        stack_top = 0x10010000;
        EXPECT_EQ(run_at(name), 34);
        expect_exception(8, 0x0000, label(name), 0);
        EXPECT_EQ(cpu_state.d(0), 0x11111111u);
        EXPECT_EQ(cpu_state.d(1), 0x22222222u);
        EXPECT_EQ(cpu_state.a(3), 0x33333333u);
        EXPECT_EQ(cpu_state.halt_state, 0u);
        EXPECT_EQ(cpu_state.stack_bank[0], 0x10000800u);
    }
}

TEST_F(SystemControl, MoveFromSrIsPrivilegedExceptOn68000) {
    start(M68000, 0x0015);
    cpu_state.a(7) = CpuTestMachine::low_ram_base + 0x800;
    cpu_state.d(0) = 0xABCD0000;
    EXPECT_EQ(run_at("move_from_sr_d0"), 6);
    EXPECT_EQ(cpu_state.d(0), 0xABCD0015u);
    EXPECT_EQ(cpu_state.pc, label("move_from_sr_d0") + 2);
}

TEST_F(SystemControl, MoveFromSrAndCcr) {
    start(M68020, 0x271B);
    cpu_state.d(0) = 0xABCD0000;
    EXPECT_EQ(run_at("move_from_sr_d0"), 8);
    EXPECT_EQ(cpu_state.d(0), 0xABCD271Bu);

    cpu_state.a(0) = data + 0x102;
    EXPECT_EQ(run_at("move_from_sr_predec"), 13);
    EXPECT_EQ(cpu_state.a(0), data + 0x100);
    EXPECT_EQ(machine.read(data + 0x100, 2), 0x271Bu);

    // MOVE from CCR is not privileged and keeps only the five flags.
    CpuCore::set_sr(0x001B);
    cpu_state.a(7) = 0x10000800;
    EXPECT_EQ(run_at("move_from_ccr_d0"), 4);
    EXPECT_EQ(cpu_state.d(0), 0xABCD001Bu);
    EXPECT_EQ(run_at("move_from_ccr_abs"), 8);
    EXPECT_EQ(machine.read(CpuTestMachine::ram_base + 0x100, 2), 0x001Bu);
}

TEST_F(SystemControl, MoveFromCcrIsIllegalOn68000) {
    start(M68000);
    EXPECT_EQ(run_at("move_from_ccr_d0"), 34);
    expect_exception(4, 0x2700, label("move_from_ccr_d0"), -1);
}

TEST_F(SystemControl, MoveToCcrLeavesTheUpperByte) {
    start(M68020, 0x2300);
    EXPECT_EQ(run_at("move_to_ccr_imm"), 6);
    EXPECT_EQ(CpuCore::get_sr(), 0x231Fu);
    EXPECT_EQ(cpu_state.pc, label("move_to_ccr_imm") + 4);
    // A program-relative word: X, Z and C.
    CpuCore::set_sr(0x0000);  // not privileged
    EXPECT_EQ(run_at("move_to_ccr_pc"), 9);
    EXPECT_EQ(CpuCore::get_sr(), 0x0015u);
}

TEST_F(SystemControl, MoveToSrEntersUserModeOnTheUserStack) {
    start(M68020);
    cpu_state.stack_bank[0] = 0x10000400;
    EXPECT_EQ(run_at("move_to_sr_imm"), 10);
    EXPECT_EQ(CpuCore::get_sr(), 0x0700u);
    EXPECT_EQ(cpu_state.a(7), 0x10000400u);
    EXPECT_EQ(cpu_state.stack_bank[4], 0x10010000u);
}

TEST_F(SystemControl, MoveToSrTakesAnInterruptTheNewMaskAllows) {
    start(M68020);
    cpu_state.pending_interrupt = 4 << 8;
    cpu_state.d(1) = 0x2000;
    run_at("move_to_sr_d1");
    EXPECT_EQ(cpu_state.pc, handler_of(24 + 4));
    EXPECT_EQ(stacked(0, 2), 0x2000u);
    EXPECT_EQ(stacked(2, 4), label("move_to_sr_d1") + 2);
    EXPECT_EQ(cpu_state.interrupt_mask, 4u << 8);
    EXPECT_EQ(cpu_state.pending_interrupt, 0u);
}

TEST_F(SystemControl, MoveUsp) {
    for (Model model : {M68000, M68010, M68020}) {
        SCOPED_TRACE(model);
        start(model);
        cpu_state.a(2) = 0x12345678;
        EXPECT_EQ(run_at("move_to_usp"), model == M68020 ? 2 : model == M68010 ? 6 : 4);
        EXPECT_EQ(cpu_state.stack_bank[0], 0x12345678u);
        cpu_state.stack_bank[0] = 0x0BADCAFE;
        run_at("move_from_usp");
        EXPECT_EQ(cpu_state.a(3), 0x0BADCAFEu);
        EXPECT_EQ(cpu_state.a(7), stack_top);
    }
}

TEST_F(SystemControl, ResetOnlyCostsItsTime) {
    for (auto [model, cycles] : {std::pair{M68020, 518}, std::pair{M68000, 132}, std::pair{M68010, 130}}) {
        SCOPED_TRACE(model);
        start(model, 0x2315);
        cpu_state.d(4) = 0x4444;
        const uint32_t pc = label("reset");
        EXPECT_EQ(run_at("reset"), cycles);
        EXPECT_EQ(cpu_state.pc, pc + 2);
        EXPECT_EQ(CpuCore::get_sr(), 0x2315u);
        EXPECT_EQ(cpu_state.d(4), 0x4444u);
        EXPECT_EQ(cpu_state.a(7), stack_top);
    }
}

TEST_F(SystemControl, StopWaitsForAnInterrupt) {
    start(M68020, 0x2000);
    run_at("stop_2700");
    EXPECT_EQ(cpu_state.halt_state & 1, 1u);
    EXPECT_EQ(CpuCore::get_sr(), 0x2700u);
    EXPECT_EQ(cycles_remaining, -8);  // the slice ended at once, then the table cycles
    const uint32_t after = label("stop_2700") + 4;
    EXPECT_EQ(cpu_state.pc, after);

    EXPECT_EQ(machine.run(100), 100);  // stopped: nothing runs
    EXPECT_EQ(cpu_state.pc, after);

    cpu_state.pending_interrupt = 7 << 8;
    CpuCore::take_interrupt(7);
    EXPECT_EQ(cpu_state.halt_state, 0u);
    EXPECT_EQ(cpu_state.pc, handler_of(31));
    EXPECT_EQ(stacked(2, 4), after);
}

TEST_F(SystemControl, StopTakesAPendingInterruptAtOnce) {
    start(M68020);
    cpu_state.pending_interrupt = 5 << 8;
    run_at("stop_2000");
    EXPECT_EQ(cpu_state.halt_state, 0u);
    EXPECT_EQ(cpu_state.pc, handler_of(29));
    EXPECT_EQ(stacked(0, 2), 0x2000u);
    EXPECT_EQ(stacked(2, 4), label("stop_2000") + 4);
    EXPECT_EQ(cpu_state.interrupt_mask, 5u << 8);
    EXPECT_EQ(cycles_remaining, -8 - 30);  // the interrupt's entry is charged at the end of the slice
}

// RTE over the frames each model accepts: the SR and PC come back and A7 rises by the frame's size.
struct ReturnCase {
    Model model;
    uint32_t format_word;
    uint32_t frame_bytes;
    int cycles;
};

TEST_F(SystemControl, ReturnFromTheAcceptedFrames) {
    const ReturnCase cases[] = {
        {M68020, 0x0000, 8, 20}, {M68020, 0x2018, 12, 20}, {M68EC020, 0x2014, 12, 20},
        {M68010, 0x0010, 8, 24}, {M68000, 0x4000, 6, 20}};
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.format_word);
        start(c.model);
        const uint32_t frame = data + 0x800;
        cpu_state.a(7) = frame;
        cpu_state.stack_bank[0] = data + 0x400;
        place_frame(frame, 0x0015, 0x00001234, c.format_word);  // back to user mode
        EXPECT_EQ(run_at("rte"), c.cycles);
        EXPECT_EQ(cpu_state.pc, 0x1234u);
        EXPECT_EQ(CpuCore::get_sr(), 0x0015u);
        EXPECT_EQ(cpu_state.a(7), data + 0x400);
        EXPECT_EQ(cpu_state.stack_bank[4], frame + c.frame_bytes);
    }
}

TEST_F(SystemControl, ReturnThroughAThrowawayFrameToTheMasterStack) {
    start(M68020);
    const uint32_t interrupt_stack = CpuTestMachine::ram_base + 0x800;
    const uint32_t master_stack = CpuTestMachine::ram_base + 0x600;
    cpu_state.a(7) = interrupt_stack;
    cpu_state.stack_bank[6] = master_stack;
    place_frame(interrupt_stack, 0x3700, 0xDEAD0000, 0x1078);  // SR with S and M set
    place_frame(master_stack, 0x3204, 0x00002000, 0x0078);
    EXPECT_EQ(run_at("rte"), 20);
    EXPECT_EQ(cpu_state.pc, 0x2000u);
    EXPECT_EQ(CpuCore::get_sr(), 0x3204u);
    EXPECT_EQ(cpu_state.a(7), master_stack + 8);
    EXPECT_EQ(cpu_state.stack_bank[4], interrupt_stack + 8);
}

TEST_F(SystemControl, ReturnTakesAnInterruptTheRestoredSrAllows) {
    start(M68020);
    cpu_state.pending_interrupt = 3 << 8;
    cpu_state.a(7) = CpuTestMachine::ram_base + 0x800;
    place_frame(cpu_state.a(7), 0x2000, 0x00001234, 0x0000);
    run_at("rte");
    EXPECT_EQ(cpu_state.pc, handler_of(27));
    EXPECT_EQ(stacked(2, 4), 0x1234u);
    EXPECT_EQ(cpu_state.a(7), CpuTestMachine::ram_base + 0x800);  // popped 8, pushed 8
}

// Formats the model does not accept: a format error that stacks the address after the RTE and
// pops nothing; on the 68020 the throwaway frames already consumed stay consumed.
TEST_F(SystemControl, ReturnOverAnUnknownFormatIsAFormatError) {
    const std::pair<Model, uint32_t> cases[] = {{M68020, 0x9000}, {M68020, 0x3000}, {M68010, 0x2000}, {M68010, 0x1000}};
    for (auto [model, format_word] : cases) {
        SCOPED_TRACE(format_word);
        start(model);
        const uint32_t frame = data + 0x800;
        cpu_state.a(7) = frame;
        place_frame(frame, 0x0000, 0x00001234, format_word);
        stack_top = frame;
        EXPECT_EQ(run_at("rte"), 4);  // the exception's 4 cycles replace the table's 20 or 24
        expect_exception(14, 0x2700, label("rte") + 2, 0);
    }

    start(M68020);
    const uint32_t interrupt_stack = CpuTestMachine::ram_base + 0x800;
    cpu_state.a(7) = interrupt_stack;
    place_frame(interrupt_stack, 0x2700, 0, 0x1000);
    place_frame(interrupt_stack + 8, 0x2700, 0, 0xF000);
    stack_top = interrupt_stack + 8;
    run_at("rte");
    expect_exception(14, 0x2700, label("rte") + 2, 0);
}

TEST_F(SystemControl, ReturnReadsTheFormatWordAsHookCheckedData) {
    start(M68020);
    const uint32_t frame = CpuTestMachine::ram_base + 0x800;
    machine.context.add_hook({frame + 6, frame + 6, ACCESS_READ, 1, HOOK_END_SLICE});
    cpu_state.a(7) = frame;
    place_frame(frame, 0x2700, 0x00001234, 0x0000);
    run_at("rte");
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, frame + 6);
    EXPECT_EQ(cpu_state.pc, 0x1234u);
}

// MOVEC of every control register in both directions on the 68020.
struct ControlCase {
    const char* to_label;
    const char* from_label;
    uint32_t written;
    uint32_t stored;
    uint32_t CpuState::*field;
};

TEST_F(SystemControl, MovecMovesEveryControlRegister) {
    const ControlCase cases[] = {
        {"movec_to_sfc", "movec_from_sfc", 0xFFFFFFFF, 7, &CpuState::sfc},
        {"movec_to_dfc", "movec_from_dfc", 0x0000000D, 5, &CpuState::dfc},
        {"movec_to_cacr", "movec_from_cacr", 0xFFFFFFFF, 0xFFFFFFFF, &CpuState::cacr},
        {"movec_to_vbr", "movec_from_vbr", 0x10000000, 0x10000000, &CpuState::vbr},
        {"movec_to_caar", "movec_from_caar", 0x87654321, 0x87654321, &CpuState::caar},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.to_label);
        start(M68020);
        cpu_state.d(0) = c.written;
        EXPECT_EQ(run_at(c.to_label), 12);
        EXPECT_EQ(cpu_state.*c.field, c.stored);
        cpu_state.d(1) = 0;
        EXPECT_EQ(run_at(c.from_label), 6);
        EXPECT_EQ(cpu_state.d(1), c.stored);
        EXPECT_EQ(cpu_state.pc, label(c.from_label) + 4);
    }

    start(M68020);
    cpu_state.d(0) = 0x10000400;
    run_at("movec_to_usp");
    EXPECT_EQ(cpu_state.stack_bank[0], 0x10000400u);
    cpu_state.stack_bank[0] = 0x10000500;
    run_at("movec_from_usp");
    EXPECT_EQ(cpu_state.d(1), 0x10000500u);
}

TEST_F(SystemControl, MovecReachesMasterAndInterruptStacksThroughTheBank) {
    // M clear: A7 is the ISP, the MSP sits in the bank.
    start(M68020, 0x2700);
    cpu_state.a(0) = 0x10000600;
    run_at("movec_to_msp");
    EXPECT_EQ(cpu_state.stack_bank[6], 0x10000600u);
    EXPECT_EQ(cpu_state.a(7), stack_top);
    run_at("movec_from_isp");
    EXPECT_EQ(cpu_state.a(1), stack_top);
    cpu_state.a(0) = 0x10000700;
    run_at("movec_to_isp");
    EXPECT_EQ(cpu_state.a(7), 0x10000700u);

    // M set: A7 is the MSP itself, the ISP sits in the bank.
    start(M68020, 0x3700);
    cpu_state.a(0) = 0x10000900;
    run_at("movec_to_msp");
    EXPECT_EQ(cpu_state.a(7), 0x10000900u);
    cpu_state.stack_bank[4] = 0x10000A00;
    run_at("movec_from_isp");
    EXPECT_EQ(cpu_state.a(1), 0x10000A00u);
    run_at("movec_from_msp");
    EXPECT_EQ(cpu_state.a(1), 0x10000900u);
}

TEST_F(SystemControl, MovecRegistersTheModelLacksAreIllegal) {
    const std::pair<Model, const char*> illegal[] = {
        {M68020, "movec_code_805"}, {M68010, "movec_to_cacr"}, {M68010, "movec_from_caar"},
        {M68010, "movec_from_msp"}, {M68010, "movec_to_isp"},  {M68000, "movec_to_sfc"},
    };
    for (auto [model, name] : illegal) {
        SCOPED_TRACE(name);
        start(model);
        cpu_state.d(1) = 0x5555;
        const int cycles = run_at(name);
        expect_exception(4, 0x2700, label(name), model == M68000 ? -1 : 0);
        EXPECT_EQ(cycles, model == M68020 ? 20 : model == M68010 ? 38 : 34);
        EXPECT_EQ(cpu_state.d(1), 0x5555u);
        EXPECT_EQ(cpu_state.cacr, 0u);
    }

    // The 68010 has SFC, DFC, USP and VBR.
    start(M68010);
    cpu_state.d(0) = 9;
    EXPECT_EQ(run_at("movec_to_sfc"), 10);
    EXPECT_EQ(run_at("movec_from_sfc"), 12);
    EXPECT_EQ(cpu_state.d(1), 1u);
}

TEST_F(SystemControl, ModuleCallsAreSkipped) {
    start(M68020, 0x2715);
    const uint32_t stack = cpu_state.a(7);
    const uint32_t d0 = cpu_state.d(0);
    EXPECT_EQ(run_at("callm_ind"), 64);
    EXPECT_EQ(cpu_state.pc, label("callm_full_index"));

    // A full-format operand with a memory-indirect pointer: all its words are skipped.
    cpu_state.a(0) = CpuTestMachine::ram_base - 0x12345678;
    EXPECT_EQ(run_at("callm_full_index"), 67 + 13);
    EXPECT_EQ(cpu_state.pc, label("rtm"));
    EXPECT_EQ(run_at("rtm"), 19);
    EXPECT_EQ(cpu_state.pc, label("after_module"));
    EXPECT_EQ(CpuCore::get_sr(), 0x2715u);
    EXPECT_EQ(cpu_state.a(7), stack);
    EXPECT_EQ(cpu_state.d(0), d0);

    start(M68010);
    run_at("rtm");
    expect_exception(4, 0x2700, label("rtm"), 0);
}

}  // namespace
