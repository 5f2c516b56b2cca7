/*
 * Runs the AND, OR, EOR and NOT instructions, their immediate forms and the forms that write the
 * CCR or SR, one instruction per slice. Plain results are tables: run_case in the base class sets
 * up registers, memory and flags, runs the instruction at a label and compares the outcome, cycles
 * included. SR writes, bus accesses and illegal encodings are checked by hand on cpu_state, since
 * stack switches and exception frames do not fit a table row. Memory written by one case is still
 * there for the next in the same test, while run_case clears the registers.
 */
#include <gtest/gtest.h>

#include <set>

#include "bus/emulation_error.h"
#include "cpu/instruction_families.h"
#include "tests/cpu/instruction_cases.h"

namespace {

using namespace InstructionCases;

class Logical : public InstructionTest {
protected:
    Logical() : InstructionTest("logical_operations") {}

    uint32_t stacked(uint32_t offset, int size) { return machine.read(cpu_state.a(7) + offset, size); }
};

TEST_F(Logical, RegisterFormFlags) {
    const uint32_t nvc = CCR_N | CCR_V | CCR_C;
    // A row gives label, registers, flags in, expected registers, flags out and cycles; a register
    // missing from the expected list is not checked. Some operands have bits set outside the
    // operand size to catch a flag taken from the wrong width: or_w with 0xABCD0000 and 0x00010000
    // must give Z, as both low words are 0, and must leave 0xABCD in the upper half.
    run_cases({
        // N and Z of the operand-sized result; V and C cleared, X kept; upper register bits stay.
        {"and_b", {{D0, 0x123456F0}, {D1, 0x0F}}, 0x1F, {{D0, 0x12345600}}, CCR_X | CCR_Z, 2},
        {"and_b", {{D0, 0xFF}, {D1, 0x80}}, 0, {{D0, 0x80}}, CCR_N, 2},
        {"and_w", {{D0, 0xFFFF8001}, {D1, 0x0000C003}}, CCR_V, {{D0, 0xFFFF8001}}, CCR_N, 2},
        {"and_l", {{D0, 0xF0F0F0F0}, {D1, 0x0F0F0F0F}}, CCR_C, {{D0, 0}}, CCR_Z, 2},
        {"or_b", {{D0, 0x12345600}, {D1, 0x80}}, CCR_V | CCR_C, {{D0, 0x12345680}}, CCR_N, 2},
        {"or_w", {{D0, 0xABCD0000}, {D1, 0x00010000}}, 0, {{D0, 0xABCD0000}}, CCR_Z, 2},
        {"or_l", {{D0, 0x80000000}, {D1, 1}}, 0, {{D0, 0x80000001}}, CCR_N, 2},
        {"eor_b", {{D0, 0xFF}, {D1, 0x0F}}, 0, {{D0, 0xF0}}, CCR_N, 2},
        {"eor_w", {{D0, 0x56781234}, {D1, 0x1234}}, nvc, {{D0, 0x56780000}}, CCR_Z, 2},
        {"eor_l", {{D0, 0x7FFFFFFF}, {D1, 0xFFFFFFFF}}, 0, {{D0, 0x80000000}}, CCR_N, 2},
        {"eor_b_same", {{D3, 0x123456AB}}, CCR_X | nvc, {{D3, 0x12345600}}, CCR_X | CCR_Z, 2},
        {"not_b", {{D0, 0x12345600}}, 0, {{D0, 0x123456FF}}, CCR_N, 2},
        {"not_w", {{D0, 0}}, 0, {{D0, 0x0000FFFF}}, CCR_N, 2},
        {"not_l", {{D0, 0xFFFFFFFF}}, CCR_X | nvc, {{D0, 0}}, CCR_X | CCR_Z, 2},
        // Immediates; the byte forms use only the low byte of their word.
        {"andi_b", {{D0, 0xAB}}, 0, {{D0, 0x0B}}, 0, 2},
        {"andi_w", {{D0, 0x1234ABCD}}, 0, {{D0, 0x123400CD}}, 0, 2},
        {"andi_l", {{D0, 0x8765FFFF}}, 0, {{D0, 0x87650000}}, CCR_N, 2},
        {"ori_b", {{D0, 0}}, 0, {{D0, 0x80}}, CCR_N, 2},
        {"ori_w", {{D0, 0x1234}}, 0, {{D0, 0x9234}}, CCR_N, 2},
        {"ori_l", {{D0, 0}}, nvc, {{D0, 0}}, CCR_Z, 2},
        {"eori_b", {{D0, 0xFF}}, 0, {{D0, 0}}, CCR_Z, 2},
        {"eori_w", {{D0, 0x12340000}}, 0, {{D0, 0x1234FFFF}}, CCR_N, 2},
        {"eori_l", {{D0, 1}}, 0, {{D0, 0x80000000}}, CCR_N, 2},
        {"and_b_immediate", {{D0, 0xAB}}, 0, {{D0, 0x0B}}, 0, 4},
        {"or_l_immediate", {{D0, 1}}, 0, {{D0, 0x80000001}}, CCR_N, 6},
    });
}

TEST_F(Logical, EverySourceMode) {
    // Each address holds its own pattern and D2 starts as all ones, so the AND returns exactly the
    // value read and shows which address the mode reached: and_l_disp gives 0x22222222, hence ram
    // + 0x108. The rows without memory read constants from the program image.
    const std::vector<MemoryValue> memory = {{ram + 0x100, 4, 0x11111111}, {ram + 0x108, 4, 0x22222222},
                                             {ram + 0x110, 4, 0x33333333}, {ram + 0x120, 4, 0x44444444}};
    const uint32_t vc = CCR_V | CCR_C;
    run_cases({
        {"and_l_indirect", {{D2, 0xFFFFFFFF}, {A1, ram + 0x100}}, vc, {{D2, 0x11111111}, {A1, ram + 0x100}}, 0, 6, memory},
        {"and_l_postinc", {{D2, 0xFFFFFFFF}, {A1, ram + 0x100}}, vc, {{D2, 0x11111111}, {A1, ram + 0x104}}, 0, 6, memory},
        {"and_l_predec", {{D2, 0xFFFFFFFF}, {A1, ram + 0x104}}, vc, {{D2, 0x11111111}, {A1, ram + 0x100}}, 0, 7, memory},
        {"and_l_disp", {{D2, 0xFFFFFFFF}, {A1, ram + 0x100}}, vc, {{D2, 0x22222222}}, 0, 7, memory},
        {"and_l_index", {{D2, 0xFFFFFFFF}, {A1, ram + 0x100}, {D1, 3}}, vc, {{D2, 0x33333333}}, 0, 9, memory},
        {"and_l_abs_short", {{D2, 0xFFFFFFFF}}, vc, {{D2, 0x03000300}}, 0, 6},
        {"and_l_abs_long", {{D2, 0xFFFFFFFF}}, vc, {{D2, 0x44444444}}, 0, 6, memory},
        {"and_l_pc_disp", {{D2, 0xFFFFFFFF}}, vc, {{D2, 0x55555555}}, 0, 7},
        {"and_l_pc_index", {{D2, 0xFFFFFFFF}, {D1, 4}}, vc, {{D2, 0x66666666}}, 0, 9},
    });
}

TEST_F(Logical, MemoryDestinations) {
    // The result replaces the operand in memory: 0x0001 | 0x8000 stores 0x8001 and sets N. The
    // operand is both read and written, yet the address register moves by one operand size only, 2
    // for a word and 4 for a long.
    run_cases({
        {"or_w_to_indirect", {{D0, 0x8000}, {A1, ram + 0x100}}, 0, {{A1, ram + 0x100}}, CCR_N, 8,
         {{ram + 0x100, 2, 0x0001}}, {{ram + 0x100, 2, 0x8001}}},
        {"or_w_to_postinc", {{D0, 0x8000}, {A1, ram + 0x100}}, 0, {{A1, ram + 0x102}}, CCR_N, 8,
         {{ram + 0x100, 2, 0x0001}}, {{ram + 0x100, 2, 0x8001}}},
        {"or_w_to_predec", {{D0, 0x8000}, {A1, ram + 0x102}}, 0, {{A1, ram + 0x100}}, CCR_N, 9,
         {{ram + 0x100, 2, 0x0001}}, {{ram + 0x100, 2, 0x8001}}},
        {"or_w_to_disp", {{D0, 0x8000}, {A1, ram + 0x100}}, 0, {}, CCR_N, 9, {{ram + 0x108, 2, 0x0001}},
         {{ram + 0x108, 2, 0x8001}}},
        {"or_w_to_index", {{D0, 0x8000}, {A1, ram + 0x100}, {D1, 6}}, 0, {}, CCR_N, 11, {{ram + 0x10A, 2, 0x0001}},
         {{ram + 0x10A, 2, 0x8001}}},
        // The program ROM ignores the write; the flags still come from 0x0300 | 0x8000.
        {"or_w_to_abs_short", {{D0, 0x8000}}, 0, {}, CCR_N, 8, {}, {{0x300, 2, 0x0300}}},
        {"or_w_to_abs_long", {{D0, 0x8000}}, 0, {}, CCR_N, 8, {{ram + 0x120, 2, 0x0001}}, {{ram + 0x120, 2, 0x8001}}},
        {"and_l_to_postinc", {{D0, 0x0000FFFF}, {A1, ram + 0x100}}, 0, {{A1, ram + 0x104}}, 0, 8,
         {{ram + 0x100, 4, 0x12345678}}, {{ram + 0x100, 4, 0x00005678}}},
        {"eor_l_to_indirect", {{D0, 0xFFFFFFFF}, {A1, ram + 0x100}}, 0, {}, CCR_Z, 8, {{ram + 0x100, 4, 0xFFFFFFFF}},
         {{ram + 0x100, 4, 0}}},
        {"not_w_disp", {{A1, ram + 0x100}}, 0, {}, CCR_N, 9, {{ram + 0x108, 2, 0x00FF}}, {{ram + 0x108, 2, 0xFF00}}},
        {"andi_b_abs_long", {}, 0, {}, CCR_Z, 8, {{ram + 0x120, 1, 0xF0}}, {{ram + 0x120, 1, 0}}},
        {"ori_w_index", {{A1, ram + 0x100}, {D1, 6}}, 0, {}, CCR_N, 11, {{ram + 0x10A, 2, 0x0001}},
         {{ram + 0x10A, 2, 0x8001}}},
        {"eori_l_predec", {{A1, ram + 0x104}}, 0, {{A1, ram + 0x100}}, CCR_N, 9, {{ram + 0x100, 4, 0x7FFFFFFF}},
         {{ram + 0x100, 4, 0x80000000}}},
    });
}

TEST_F(Logical, ByteStepsOfA7AreTwo) {
    const uint32_t at = ram + 0x200;
    // A byte step moves A7 by 2 so that the stack stays word aligned; the A6 row, which moves by
    // 1, is the contrast. With predecrement the byte lies at the lowered address: A7 goes from at
    // + 2 to at, and the operand is read there.
    run_cases({
        {"and_b_to_postinc_a7", {{D1, 0x0F}, {A7, at}}, 0, {{A7, at + 2}}, 0, 8, {{at, 1, 0xF5}}, {{at, 1, 0x05}}},
        {"and_b_to_postinc_a6", {{D1, 0x0F}, {A6, at}}, 0, {{A6, at + 1}}, 0, 8, {{at, 1, 0xF5}}, {{at, 1, 0x05}}},
        {"or_b_predec_a7", {{D0, 0x01}, {A7, at + 2}}, 0, {{D0, 0x81}, {A7, at}}, CCR_N, 7, {{at, 1, 0x80}}},
        {"eor_b_to_predec_a7", {{D1, 0xFF}, {A7, at + 2}}, 0, {{A7, at}}, CCR_Z, 9, {{at, 1, 0xFF}}, {{at, 1, 0}}},
        {"not_b_predec_a7", {{A7, at + 2}}, 0, {{A7, at}}, CCR_N, 9, {{at, 1, 0}}, {{at, 1, 0xFF}}},
        {"ori_b_postinc_a7", {{A7, at}}, 0, {{A7, at + 2}}, CCR_N, 8, {{at, 1, 0x01}}, {{at, 1, 0x81}}},
        {"andi_b_predec_a7", {{A7, at + 2}}, 0, {{A7, at}}, CCR_Z, 9, {{at, 1, 0xF0}}, {{at, 1, 0}}},
    });
}

TEST_F(Logical, OneBusAccessPerOperandEachWithItsHookCheck) {
    ProbeDevice& probe = install_probe();
    const uint32_t at = ProbeDevice::base_address_at;
    machine.context.add_hook({at, at + 3, ACCESS_READ, 1, HOOK_END_SLICE});
    machine.context.add_hook({at, at + 3, ACCESS_WRITE, 1, HOOK_END_SLICE});
    machine.write(at, 0x80FF00FF, 4);
    // The setup write above goes through the probe too, so its log is emptied before the accesses
    // are counted.
    probe.log.clear();

    // A long source: one 4-byte read, hook-checked with that size and value.
    cpu_state.d(2) = 0xFFFF0000;
    run_at("and_l_probe");
    ASSERT_EQ(probe.log.size(), 1u);
    EXPECT_EQ(probe.log[0].size, 4);
    EXPECT_EQ(cpu_state.d(2), 0x80FF0000u);
    EXPECT_EQ(machine.context.hit_hook, &machine.context.hooks()[0]);
    EXPECT_EQ(machine.context.hooks()[0].hit_value, 0x80FF00FFu);
    EXPECT_EQ(machine.context.hooks()[0].hit_address, at);

    // A memory destination: one read and one write at the same address, the flags stored first.
    probe.log.clear();
    // Equal to the first word at that address, the upper half of 0x80FF00FF, so the EOR gives 0
    // and sets Z.
    cpu_state.d(0) = 0x80FF;
    cpu_state.a(1) = at;
    CpuCore::set_ccr(CCR_V | CCR_C);
    run_at("eor_w_to_indirect");
    ASSERT_EQ(probe.log.size(), 2u);
    EXPECT_FALSE(probe.log[0].write);
    EXPECT_TRUE(probe.log[1].write);
    EXPECT_EQ(probe.log[1].address, at);
    EXPECT_EQ(probe.log[1].size, 2);
    EXPECT_EQ(probe.log[1].value, 0x0000u);
    // The probe records the flags at the time of the write. Z alone means the new flags were in
    // place by then; stored later, the log would show the V and C set above.
    EXPECT_EQ(probe.log[1].ccr, CCR_Z);
    EXPECT_EQ(machine.context.hooks()[0].hit_value, 0x80FFu);
    EXPECT_EQ(machine.context.hooks()[1].hit_value, 0u);
}

TEST_F(Logical, ConditionCodeForms) {
    const uint32_t all = 0x1F;
    // Flags in and out show the immediate at work: eori_ccr turns N and V, 0x0A, into 0x15, and
    // 0x1F into 0, so it flips all five bits.
    run_cases({
        {"ori_ccr", {}, CCR_X, {}, CCR_X | CCR_Z | CCR_C, 12},
        {"ori_ccr_high_byte", {}, CCR_N | CCR_V, {}, CCR_N | CCR_V, 12},  // bits 8-15 reach no flag
        {"andi_ccr", {}, all, {}, CCR_N | CCR_Z | CCR_V | CCR_C, 12},      // clears only X
        {"eori_ccr", {}, CCR_N | CCR_V, {}, CCR_X | CCR_Z | CCR_C, 12},
        {"eori_ccr", {}, all, {}, 0, 12},
    });
    // They need no privilege.
    CpuCore::set_sr(0x0000);
    CpuCore::set_ccr(0);
    EXPECT_EQ(run_at("eori_ccr"), 12);
    EXPECT_EQ(cpu_state.pc, label("eori_ccr") + 4);
    EXPECT_EQ(CpuCore::get_sr(), 0x001Fu);
}

TEST_F(Logical, StatusRegisterFormLeavesSupervisorMode) {
    // Set in advance, because clearing S loads A7 from this slot and stores the old A7 in slot 4,
    // the interrupt stack.
    cpu_state.stack_bank[0] = 0x5000;  // USP
    CpuCore::set_ccr(CCR_Z);
    EXPECT_EQ(run_at("andi_sr_user"), 12);
    EXPECT_EQ(cpu_state.supervisor, 0u);
    EXPECT_EQ(cpu_state.a(7), 0x5000u);
    EXPECT_EQ(cpu_state.stack_bank[4], stack_top);
    EXPECT_EQ(CpuCore::get_sr(), 0x0704u);
    EXPECT_EQ(cpu_state.pc, label("andi_sr_user") + 4);
}

TEST_F(Logical, StatusRegisterFormSelectsTheMasterStackOnlyWhereTheModelHasOne) {
    cpu_state.stack_bank[6] = 0x6000;  // MSP
    EXPECT_EQ(run_at("ori_sr_master"), 12);
    EXPECT_EQ(cpu_state.master, 2u);
    EXPECT_EQ(cpu_state.a(7), 0x6000u);
    EXPECT_EQ(cpu_state.stack_bank[4], stack_top);

    // The 68000 has no M bit, so the same instruction must drop it and the SR reads back without
    // 0x1000.
    machine.select_model(1);
    EXPECT_EQ(run_at("ori_sr_master"), 20);
    EXPECT_EQ(cpu_state.master, 0u);
    EXPECT_EQ(CpuCore::get_sr() & 0x1000, 0u);
}

TEST_F(Logical, LoweringTheMaskTakesThePendingInterruptInsideTheInstruction) {
    // Level 3 waits behind the mask of 7 left by the reset, until the ANDI lowers the mask to 0
    // and its SR write takes the interrupt.
    cpu_state.pending_interrupt = 3 << 8;
    CpuCore::set_ccr(CCR_N);
    // The instruction counts as finished: the stacked PC is the address after its opcode and
    // immediate words, so a return does not run it twice.
    const uint32_t next = label("andi_sr_mask") + 4;
    // The instruction's 12 cycles and the level 3 entry's 30, charged at the end of the slice.
    EXPECT_EQ(run_at("andi_sr_mask"), 12 + 30);
    EXPECT_EQ(cpu_state.pc, label("level3_handler"));
    // The entry raises the live mask to 3, while the stacked SR keeps mask 0 for the return.
    EXPECT_EQ(cpu_state.interrupt_mask, 3u << 8);
    EXPECT_EQ(cpu_state.pending_interrupt, 0u);
    EXPECT_EQ(cpu_state.a(7), stack_top - 8);
    EXPECT_EQ(stacked(0, 2), 0x2008u);  // the SR the ANDI made: mask 0
    EXPECT_EQ(stacked(2, 4), next);
    EXPECT_EQ(stacked(6, 2), 27u << 2);
}

TEST_F(Logical, RaisingTheMaskTakesNothing) {
    CpuCore::set_sr(0x2000);
    // Level 7 is above mask 0 when the slice starts, yet it stays pending: the check comes with
    // the SR write, when the mask is already 7.
    cpu_state.pending_interrupt = 7 << 8;
    EXPECT_EQ(run_at("ori_sr_mask"), 12);
    EXPECT_EQ(cpu_state.pc, label("ori_sr_mask") + 4);
    EXPECT_EQ(cpu_state.interrupt_mask, 7u << 8);
    EXPECT_EQ(cpu_state.pending_interrupt, 7u << 8);
}

TEST_F(Logical, ExclusiveOrWithTheStatusRegister) {
    CpuCore::set_ccr(CCR_X);
    EXPECT_EQ(run_at("eori_sr"), 12);
    EXPECT_EQ(CpuCore::get_sr(), 0x2701u);
}

TEST_F(Logical, StatusRegisterFormsInUserModeAreAPrivilegeViolationBeforeTheImmediate) {
    // Each opcode goes into the last word of the RAM: fetching its immediate would run past the
    // RAM, where no device answers, and throw.
    const uint32_t last_word = ram + CpuTestMachine::ram_size - 2;
    for (const char* name : {"andi_sr_user", "ori_sr_mask", "eori_sr"}) {
        SCOPED_TRACE(name);
        machine.write(last_word, machine.read(label(name), 2), 2);
        // Supervisor mode comes first so that the A7 set below is the interrupt stack; the set_sr
        // after it banks that value, and the exception brings it back. Without this, each pass
        // would start 8 bytes lower than the last.
        CpuCore::set_sr(0x2000);
        cpu_state.a(7) = stack_top;
        CpuCore::set_sr(0x0011);  // user mode, X and C
        cpu_state.pc = last_word;
        int cycles = 0;
        EXPECT_NO_THROW(cycles = machine.run(1));
        EXPECT_EQ(cycles, 34);
        EXPECT_EQ(cpu_state.pc, label("privilege_handler"));
        EXPECT_EQ(cpu_state.supervisor, 4u);
        EXPECT_EQ(cpu_state.a(7), stack_top - 8);
        EXPECT_EQ(stacked(0, 2), 0x0011u);
        EXPECT_EQ(stacked(2, 4), last_word);
        EXPECT_EQ(stacked(6, 2), 8u << 2);
    }
    // In supervisor mode the same opcode goes on to fetch its immediate.
    CpuCore::set_sr(0x2700);
    // The RAM still holds the opcode of the last pass, eori_sr.
    cpu_state.pc = last_word;
    EXPECT_THROW(machine.run(1), EmulationError);
}

TEST_F(Logical, EncodingsWithoutARowAreIllegal) {
    for (const char* name : {"and_b_an", "not_w_an", "ori_w_pc_disp"}) {
        SCOPED_TRACE(name);
        // Puts A7 back to stack_top, since the frame of the previous pass is still on the stack.
        clear_registers();
        EXPECT_EQ(run_at(name), 20);
        EXPECT_EQ(cpu_state.pc, label("illegal_handler"));
        EXPECT_EQ(stacked(2, 4), label(name));
    }
}

TEST_F(Logical, EveryRowIsInstalled) {
    const auto rows = logical_rows();
    EXPECT_EQ(rows.size(), 252u);
    std::set<CpuCore::OpcodeHandler> handlers;
    for (const OpcodeTableEntry& entry : rows) {
        handlers.insert(entry.handler);
        expect_row_installed(entry);
    }
    // The set drops duplicates, so 252 entries mean that no two rows share a handler. A row copied
    // with its handler left unchanged could pass the check in the loop but would fail here.
    EXPECT_EQ(handlers.size(), 252u);
}

}  // namespace
