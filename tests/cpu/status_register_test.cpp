/*
 * Checks how the status register is split into separate cpu_state fields by set_sr and set_ccr and
 * put together again by get_sr. Writing it also decides which stack pointer A7 is, so the tests
 * follow values in and out of stack_bank as the mode changes. The selected model limits which bits
 * exist and sets several timing constants.
 */
#include <gtest/gtest.h>

#include "cpu/cpu_core.h"
#include "tests/support/cpu_test_machine.h"

namespace {

class StatusRegister : public testing::Test {
protected:
    StatusRegister() : machine(CpuTestMachine::fixture("reset_and_loop")) {}
    CpuTestMachine machine;
};

TEST_F(StatusRegister, RoundTripsEveryImplementedBitOn68020) {
    for (uint32_t sr : {0x2700u, 0x271Fu, 0xF71Fu, 0x0000u, 0x3415u, 0x8004u}) {
        CpuCore::set_sr(sr);
        EXPECT_EQ(CpuCore::get_sr(), sr) << std::hex << sr;
    }
}

TEST_F(StatusRegister, UnimplementedBitsAreDroppedOnEveryModel) {
    for (int model : {1, 2, 3, 4}) {
        CpuCore::set_cpu_model(model);
        CpuCore::set_sr(0x28E0);  // bits 5-7 and 11 only, plus S
        EXPECT_EQ(CpuCore::get_sr(), 0x2000u) << "model " << model;
    }
}

// The bits lost are 0xF71F - 0xA71F = 0x5000: 0x4000 for trace 0 and 0x1000 for master.
TEST_F(StatusRegister, M68000DropsMasterAndTrace0) {
    machine.select_model(1);
    CpuCore::set_sr(0xF71F);
    EXPECT_EQ(CpuCore::get_sr(), 0xA71Fu);
    EXPECT_EQ(cpu_state.master, 0u);
    EXPECT_EQ(cpu_state.trace0, 0u);
}

TEST_F(StatusRegister, CcrWritesOnlyTheFiveFlags) {
    CpuCore::set_sr(0x2700);
    CpuCore::set_ccr(0xFF);
    EXPECT_EQ(CpuCore::get_sr(), 0x271Fu);
    CpuCore::set_ccr(0x04);
    EXPECT_EQ(CpuCore::get_sr(), 0x2704u);
}

// The flag fields hold raw values and get_sr picks one bit from each: bit 7 for N and V, bit 8 for
// C and X. Z is set when nonzero_result is 0. Here X, N and V give 0x10 + 8 + 2 = 0x1A, and Z then
// adds 4.
TEST_F(StatusRegister, FlagsCountOnlyTheirBit) {
    CpuCore::set_sr(0x2700);
    cpu_state.flag_n = 0x180;  // bit 7 set: N (bit 8 does not count)
    cpu_state.flag_c = 0xFF;   // bit 8 clear: no C
    cpu_state.flag_x = 0x100;
    cpu_state.flag_v = 0x80;
    cpu_state.nonzero_result = 0x100;  // non-zero word: Z clear
    EXPECT_EQ(CpuCore::get_sr() & 0x1F, 0x1Au);
    cpu_state.nonzero_result = 0;
    EXPECT_EQ(CpuCore::get_sr() & 0x1F, 0x1Eu);
}

TEST_F(StatusRegister, StackPointersAreBankedByMode) {
    // After reset: supervisor, interrupt stack.
    ASSERT_EQ(cpu_state.supervisor, 4u);
    ASSERT_EQ(cpu_state.master, 0u);
    const uint32_t isp = cpu_state.a(7);
    cpu_state.stack_bank[0] = 0x1000;  // USP
    cpu_state.stack_bank[6] = 0x6000;  // MSP

    // The supervisor slots are supervisor + master, so 4 and 6, but user mode uses slot 0 even
    // with M set.
    CpuCore::set_sr(0x1000);  // user mode, M set
    EXPECT_EQ(cpu_state.a(7), 0x1000u);
    EXPECT_EQ(cpu_state.master, 2u);
    EXPECT_EQ(cpu_state.stack_bank[4], isp);
    // A7 is the live copy while its mode is active; the change must reach slot 0 when the next
    // set_sr leaves user mode.
    cpu_state.a(7) = 0x1100;

    CpuCore::set_sr(0x3000);  // supervisor, master stack
    EXPECT_EQ(cpu_state.a(7), 0x6000u);
    EXPECT_EQ(cpu_state.stack_bank[0], 0x1100u);

    CpuCore::set_sr(0x2000);  // supervisor, interrupt stack
    EXPECT_EQ(cpu_state.a(7), isp);
    EXPECT_EQ(cpu_state.stack_bank[6], 0x6000u);
}

TEST_F(StatusRegister, M68000ReachesOnlyUserAndInterruptStacks) {
    machine.select_model(1);
    const uint32_t isp = cpu_state.a(7);
    cpu_state.stack_bank[0] = 0x1000;
    CpuCore::set_sr(0x3000);  // M is dropped: still the interrupt stack
    EXPECT_EQ(cpu_state.a(7), isp);
    CpuCore::set_sr(0x0000);
    EXPECT_EQ(cpu_state.a(7), 0x1000u);
}

TEST_F(StatusRegister, ModelColumnsSetTheTimingConstants) {
    // model is the argument to set_cpu_model, while cpu_model is the stored form with one bit per
    // model: 1, 2, 4, 8.
    struct Expected {
        int model;
        uint32_t cpu_model, mask, valid;
        int32_t bcc_byte, dbcc_expired, movem_long, reset;
    };
    // Columns 3 and 4 differ only in that bit and in the width of the address bus, 24 against 32
    // bits.
    constexpr Expected columns[] = {
        {1, 1, 0x00FFFFFF, 0xA71F, -2, 2, 3, 132},
        {2, 2, 0x00FFFFFF, 0xA71F, -4, 6, 3, 130},
        {3, 4, 0x00FFFFFF, 0xF71F, -2, 4, 2, 518},
        {4, 8, 0xFFFFFFFF, 0xF71F, -2, 4, 2, 518},
    };
    for (const Expected& e : columns) {
        CpuCore::set_cpu_model(e.model);
        EXPECT_EQ(cpu_state.cpu_model, e.cpu_model);
        EXPECT_EQ(cpu_state.address_bus_mask, e.mask);
        EXPECT_EQ(cpu_state.sr_valid_bits, e.valid);
        EXPECT_EQ(cpu_state.bcc_byte_not_taken, e.bcc_byte);
        EXPECT_EQ(cpu_state.dbcc_expired, e.dbcc_expired);
        EXPECT_EQ(cpu_state.movem_long_shift, e.movem_long);
        EXPECT_EQ(cpu_state.reset_cycles, e.reset);
    }
    CpuCore::set_cpu_model(7);  // not a column: nothing changes
    EXPECT_EQ(cpu_state.cpu_model, 8u);
}

}  // namespace
