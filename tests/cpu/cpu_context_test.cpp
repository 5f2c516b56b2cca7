/*
 * Pins down how a CPU context watches memory accesses through hook records, serves instruction
 * fetches from an image of the program ROM, and takes turns with other contexts. The CPU itself is
 * global: `cpu_state`, the cycle counters and `active_cpu_context` are shared by all contexts, and
 * activating one saves the state of the one before it. Constructing any `CpuContext` leaves none
 * active, so a test that builds a second one must activate a context again before running on it.
 */
#include <gtest/gtest.h>

#include "bus/emulation_error.h"
#include "cpu/cpu_core.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// `check_hooks` returns true when nothing matched and false on a hit, which it also records in
// `hit_hook` and in the matching record.
class Hooks : public testing::Test {
protected:
    Hooks() : machine(CpuTestMachine::fixture("reset_and_loop")) { cycles_remaining = 1000; }

    // Both ends of the range are inclusive. Records are permanent by default, so
    // `clear_breakpoints` removes only those added with 0 as the last argument.
    const HookRecord& hook(uint32_t first, uint32_t last, uint32_t access, uint32_t permanent = 1) {
        machine.context.add_hook({first, last, access, permanent, HOOK_FRAME_DONE});
        return machine.context.hooks().back();
    }

    CpuTestMachine machine;
};

// Four bytes at 0x70000004 reach the hooked byte at 0x70000007, while two bytes stop at
// 0x70000005. The recorded address is where the access starts, not the byte that matched.
TEST_F(Hooks, MatchByRangeOverlap) {
    hook(0x70000007, 0x70000007, ACCESS_WRITE);
    EXPECT_TRUE(machine.context.check_hooks(0x70000004, 2, ACCESS_WRITE, 0x1234));
    EXPECT_TRUE(machine.context.check_hooks(0x70000008, 4, ACCESS_WRITE, 0x1234));
    EXPECT_FALSE(machine.context.check_hooks(0x70000004, 4, ACCESS_WRITE, 1));
    EXPECT_EQ(machine.context.hit_hook->hit_address, 0x70000004u);
    EXPECT_EQ(machine.context.hit_hook->hit_value, 1u);
}

// An access of four bytes at 0x73FFFFFE ends at 0x74000001, so looking up only the page of its
// first byte would miss the hook.
TEST_F(Hooks, AccessesInOtherPagesOrAcrossAPageEnd) {
    hook(0x74000000, 0x74000000, ACCESS_WRITE);
    EXPECT_TRUE(machine.context.check_hooks(0x10000000, 4, ACCESS_WRITE, 0));
    EXPECT_FALSE(machine.context.check_hooks(0x73FFFFFE, 4, ACCESS_WRITE, 0));  // its last bytes lie in the next page
}

// The access lies far from both ends of the record, so filing the record only under its first and
// last page would miss it.
TEST_F(Hooks, RecordSpanningPagesIsSeenInEach) {
    hook(0x04000000, 0x0C000000, ACCESS_READ);
    EXPECT_FALSE(machine.context.check_hooks(0x08001234, 2, ACCESS_READ, 0));
}

TEST_F(Hooks, AccessMaskSelects) {
    hook(0x558, 0x558, ACCESS_EXECUTE);
    EXPECT_TRUE(machine.context.check_hooks(0x558, 2, ACCESS_READ, 0));
    EXPECT_TRUE(machine.context.check_hooks(0x558, 2, ACCESS_WRITE, 0));
    EXPECT_FALSE(machine.context.check_hooks(0x558, 2, ACCESS_EXECUTE, 0));
}

// Both records cover the access, but the search stops at the one added first, and the second keeps
// its hit value of 0.
TEST_F(Hooks, FirstMatchingRecordWins) {
    hook(0x100, 0x1FF, ACCESS_READ);
    hook(0x100, 0x100, ACCESS_READ | ACCESS_WRITE);
    EXPECT_FALSE(machine.context.check_hooks(0x100, 1, ACCESS_READ, 7));
    EXPECT_EQ(machine.context.hit_hook, &machine.context.hooks()[0]);
    EXPECT_EQ(machine.context.hooks()[1].hit_value, 0u);
}

TEST_F(Hooks, HitEndsTheSliceAndSavesTheState) {
    hook(0x100, 0x100, ACCESS_READ);
    cpu_state.pc = 0x1234;
    cpu_state.d(3) = 0xCAFE;
    cycles_remaining = 77;
    machine.context.check_hooks(0x100, 2, ACCESS_READ, 0x55);
    // A hit copies the unspent cycles to `cycles_requested` and zeroes `cycles_remaining`, which
    // ends the slice. The second hit below therefore copies 0, and its value replaces the first
    // one in the record.
    EXPECT_EQ(cycles_requested, 77);
    EXPECT_EQ(cycles_remaining, 0);
    EXPECT_EQ(machine.context.saved_state->d(3), 0xCAFEu);
    EXPECT_EQ(machine.context.hooks()[0].hit_pc, 0x1234u);
    // A second hit within the same instruction finds nothing left.
    machine.context.check_hooks(0x100, 2, ACCESS_READ, 0x66);
    EXPECT_EQ(cycles_requested, 0);
    EXPECT_EQ(machine.context.hooks()[0].hit_value, 0x66u);
}

TEST_F(Hooks, ClearBreakpointsKeepsPermanentRecordsInOrder) {
    hook(1, 1, ACCESS_READ);
    hook(2, 2, ACCESS_READ, 0);
    hook(3, 3, ACCESS_READ);
    hook(4, 4, ACCESS_READ, 0);
    // Sets `hit_hook`, so the check for null at the end means something. The pointer refers into
    // the record list and is dropped even though the record it named survives.
    machine.context.check_hooks(1, 1, ACCESS_READ, 0);
    machine.context.clear_breakpoints();
    ASSERT_EQ(machine.context.hooks().size(), 2u);
    EXPECT_EQ(machine.context.hooks()[0].first, 1u);
    EXPECT_EQ(machine.context.hooks()[1].first, 3u);
    EXPECT_EQ(machine.context.hit_hook, nullptr);
}

// With 24 address bits 0xFF000010 becomes 0x10, so the hook matches and reports the masked
// address.
TEST_F(Hooks, DataAccessesAreMaskedAndChecked) {
    machine.select_model(1);  // 24-bit address bus
    hook(0x00000010, 0x00000010, ACCESS_READ);
    const uint32_t value = CpuCore::read_word(0xFF000010);
    EXPECT_EQ(value, 0u);
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, 0x10u);
}

TEST_F(Hooks, JumpKeepsTheFullPcButChecksTheMaskedTarget) {
    machine.select_model(1);
    hook(0x400, 0x400, ACCESS_EXECUTE);
    CpuCore::jump(0x12000400);
    EXPECT_EQ(cpu_state.pc, 0x12000400u);
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, 0x400u);
}

TEST_F(Hooks, FetchesAreNeverChecked) {
    // Covers the whole address space, so any check made by a fetch would be bound to hit.
    hook(0, 0xFFFFFFFF, ACCESS_READ | ACCESS_EXECUTE);
    cpu_state.pc = 0x400;
    CpuCore::fetch_word();
    CpuCore::fetch_long();
    cpu_state.pc = machine.ram_base;
    CpuCore::fetch_word();  // outside the image: the bus, still no check
    EXPECT_EQ(machine.context.hit_hook, nullptr);
}

TEST_F(Hooks, DebugReadsUseTheExactAddressAndAreChecked) {
    machine.select_model(1);
    hook(0x00000000, 0x00000003, ACCESS_READ);
    EXPECT_EQ(CpuCore::debug_read_long(0), 0x10010000u);
    EXPECT_EQ(machine.context.hit_hook->hit_address, 0u);
    // Masked to 24 bits this would be address 0 and succeed like the read above; taken exactly, it
    // finds no device.
    EXPECT_THROW(CpuCore::debug_read_word(0xFF000000), EmulationError);  // not masked
}

class FetchImage : public testing::Test {
protected:
    FetchImage() : machine(CpuTestMachine::fixture("reset_and_loop")) {}
    CpuTestMachine machine;
};

// The reset vectors serve as known data: the stack pointer at 0, then the start address 0x00000400
// read as two words. The PC moves by 4 + 2 + 2 = 8.
TEST_F(FetchImage, WordsAndLongsComeOutBigEndian) {
    cpu_state.pc = 0;
    EXPECT_EQ(CpuCore::fetch_long(), 0x10010000u);
    EXPECT_EQ(CpuCore::fetch_word(), 0u);
    EXPECT_EQ(CpuCore::fetch_word(), 0x0400u);
    EXPECT_EQ(cpu_state.pc, 8u);
}

TEST_F(FetchImage, LaterRomWritesAreNotSeenByFetches) {
    // Changes the device's own bytes after the image was made; a fetch that read the device would
    // return 0xAB71.
    machine.bus.find_device("prog_rom")->data[0x400] = 0xAB;
    cpu_state.pc = 0x400;
    EXPECT_EQ(CpuCore::fetch_word(), 0x4E71u);
}

TEST_F(FetchImage, FetchesOutsideOrAcrossTheImageGoToTheBus) {
    // RAM then holds 11 22 33 44 55 66 77 88, so the word at offset 1 is 0x2233 and the long at
    // offset 2 joins both writes.
    machine.write(machine.ram_base, 0x11223344, 4);
    machine.write(machine.ram_base + 4, 0x55667788, 4);
    cpu_state.pc = machine.ram_base + 1;  // odd: still what big-endian memory holds
    EXPECT_EQ(CpuCore::fetch_word(), 0x2233u);
    cpu_state.pc = machine.ram_base + 2;
    EXPECT_EQ(CpuCore::fetch_long(), 0x33445566u);
    cpu_state.pc = 0xFFFFFFFE;  // must not pass the image's range test by wrapping around
    EXPECT_THROW(CpuCore::fetch_long(), EmulationError);
}

// The hook covers exactly the bytes read, so the null `hit_hook` shows that these reads skip the
// check. Odd addresses work too: 4E 71 4E 71 read from 0x401 gives 0x714E.
TEST_F(FetchImage, ProgramRelativeReadsUseTheImageWithoutHooks) {
    machine.context.add_hook({0x400, 0x403, ACCESS_READ, 1, HOOK_END_SLICE});
    EXPECT_EQ(CpuCore::read_program<4>(0x400), 0x4E714E71u);
    EXPECT_EQ(CpuCore::read_program<2>(0x401), 0x714Eu);
    EXPECT_EQ(CpuCore::read_program<1>(0x401), 0x71u);
    EXPECT_EQ(machine.context.hit_hook, nullptr);
    machine.write(machine.ram_base, 0xA1B2C3D4, 4);
    EXPECT_EQ(CpuCore::read_program<2>(machine.ram_base + 1), 0xB2C3u);
}

TEST(CpuContextLifetime, ConstructionDeactivatesAndDestructionClears) {
    {
        CpuTestMachine first(CpuTestMachine::fixture("reset_and_loop"));
        EXPECT_EQ(active_cpu_context, &first.context);
        CpuContext third;
        EXPECT_EQ(active_cpu_context, nullptr);
    }
    EXPECT_EQ(active_cpu_context, nullptr);
    CpuTestMachine machine(CpuTestMachine::fixture("reset_and_loop"));
    { std::unique_ptr<CpuTestMachine> other = std::make_unique<CpuTestMachine>(CpuTestMachine::fixture("reset_and_loop")); }
    EXPECT_EQ(active_cpu_context, nullptr);  // the active one died: nothing points at it
}

// An empty bus has no "prog_rom" device to take the image and reset vectors from.
TEST(CpuContextLifetime, ActivationWithoutProgramRomIsAnError) {
    MemoryBus bus;
    CpuContext context;
    context.bus = &bus;
    EXPECT_THROW(context.activate_and_reset(), EmulationError);
}

TEST(CpuContextLifetime, ActivationSavesThePreviousStateAndResets) {
    CpuTestMachine first(CpuTestMachine::fixture("reset_and_loop"));
    cpu_state.d(0) = 0x1111;
    MemoryBus bus2;
    CpuContext second;
    auto rom = std::make_unique<MemoryDevice>("prog_rom");
    rom->allocate(0x100);
    rom->data[1] = 0x20;  // SSP 0x00200000
    rom->data[7] = 0x40;  // PC 0x40
    bus2.add_device(std::move(rom));
    bus2.build_page_table();
    second.bus = &bus2;
    // Makes the first context the active one again, so that the next activation has a state to
    // save into it.
    first.context.activate_and_reset();  // second's construction deactivated the first
    cpu_state.d(0) = 0x2222;
    second.activate_and_reset();
    EXPECT_EQ(first.context.saved_state->d(0), 0x2222u);
    EXPECT_EQ(cpu_state.pc, 0x40u);
    EXPECT_EQ(cpu_state.a(7), 0x00200000u);
    EXPECT_EQ(cpu_state.cpu_model, 8u);
    first.context.activate_and_reset();
    // The saved D0 comes back, while the PC is taken afresh from the ROM's reset vector.
    EXPECT_EQ(cpu_state.d(0), 0x2222u);
    EXPECT_EQ(cpu_state.pc, 0x400u);
    EXPECT_EQ(second.saved_state->pc, 0x40u);
}

}  // namespace
