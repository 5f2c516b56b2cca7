#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bus/emulation_error.h"
#include "cpu/cpu_core.h"
#include "tests/cpu/access_log_device.h"
#include "tests/support/cpu_test_machine.h"

// The fast paths of data accesses and the hook filters must answer exactly as the plain walk and
// the device's own read and write would.
namespace {

class HookFilter : public testing::Test {
protected:
    HookFilter() : machine(CpuTestMachine::fixture("reset_and_loop")) { cycles_remaining = 1000; }

    // Both ends are inclusive: a record with equal `first` and `last` watches a single byte.
    void hook(uint32_t first, uint32_t last, uint32_t access = ACCESS_READ | ACCESS_WRITE) {
        machine.context.add_hook({first, last, access, 1, HOOK_END_SLICE});
    }
    // check_hooks returns true when no record matches, so the helper inverts it. Tests that need
    // another access kind call check_hooks directly, where EXPECT_TRUE means a miss.
    bool hits(uint32_t address, uint32_t size) { return !machine.context.check_hooks(address, size, ACCESS_READ, 0); }

    CpuTestMachine machine;
};

// The record lies outside the 16-byte row in which the first access starts, so looking up only the
// start address would miss it.
TEST_F(HookFilter, AnAccessFromTheBlockBeforeARecordReachesIt) {
    hook(0x10000010, 0x10000010);
    EXPECT_TRUE(hits(0x1000000E, 4));   // 0x1000000E-0x10000011
    EXPECT_FALSE(hits(0x1000000C, 4));  // ends just before
    EXPECT_TRUE(hits(0x10000010, 1));
    EXPECT_FALSE(hits(0x10000011, 2));
}

// 0x30000007 equals the first record in its low 28 bits, and 0x10558 equals the second in its low
// 16; a filter may confuse them, but the final answer must not. The last probe covers
// 0x70000004-0x70000007 and is a real hit.
TEST_F(HookFilter, AddressesThatShareARecordsBitsElsewhereDoNotHit) {
    hook(0x70000007, 0x70000007, ACCESS_WRITE);
    hook(0x558, 0x558, ACCESS_EXECUTE);
    EXPECT_TRUE(machine.context.check_hooks(0x10000004, 4, ACCESS_WRITE, 0));
    EXPECT_TRUE(machine.context.check_hooks(0x30000007, 1, ACCESS_WRITE, 0));
    EXPECT_TRUE(machine.context.check_hooks(0x10558, 2, ACCESS_EXECUTE, 0));
    EXPECT_TRUE(machine.context.check_hooks(0x00100558, 2, ACCESS_EXECUTE, 0));
    EXPECT_FALSE(machine.context.check_hooks(0x70000004, 4, ACCESS_WRITE, 1));
}

// The access at 0x100FFFFF starts on the record's last byte and still counts, while the one at
// 0x0FFFFFFC ends at 0x0FFFFFFF, one byte short.
TEST_F(HookFilter, ARecordWiderThanTheBlockMapIsHitAnywhereInIt) {
    hook(0x10000000, 0x100FFFFF, ACCESS_READ);
    for (const uint32_t address : {0x10000000u, 0x10012344u, 0x10080000u, 0x100FFFFFu}) EXPECT_TRUE(hits(address, 2));
    EXPECT_FALSE(hits(0x10100000, 4));
    EXPECT_FALSE(hits(0x0FFFFFFC, 4));
}

// A record with `last` below `first` matches an access that covers both, as the walk's two
// comparisons have it, also where the two lie in different 64 MB pages.
TEST_F(HookFilter, AReversedRecordMatchesAnAccessSpanningIt) {
    hook(0x04000001, 0x03FFFFFF);
    EXPECT_TRUE(hits(0x03FFFFFE, 4));
    EXPECT_FALSE(hits(0x04000004, 4));
}

// 0xFFFFFFEE + 3 = 0xFFFFFFF1 reaches the record; 0xFFFFFFE8 + 3 = 0xFFFFFFEB does not.
TEST_F(HookFilter, RecordsAtTheTopOfTheSpaceAreReached) {
    hook(0xFFFFFFF0, 0xFFFFFFFE);
    EXPECT_TRUE(hits(0xFFFFFFEE, 4));
    EXPECT_TRUE(hits(0xFFFFFFF8, 4));
    EXPECT_FALSE(hits(0xFFFFFFE8, 4));
}

// The last byte's address overflows to 0x00000001, below the start, yet both comparisons still
// hold for this record.
TEST_F(HookFilter, AnAccessThatWrapsPastTheTopHitsARecordOverTheWholeSpace) {
    hook(0, 0xFFFFFFFF);
    EXPECT_TRUE(hits(0xFFFFFFFE, 4));
}

// Plain memory whose buffer runs from one 64 MB page into the next, with a record at the start of
// the second: the CPU's own reads and writes from the first page that reach into it still hit.
TEST_F(HookFilter, PlainMemoryAccessesThatRunIntoAHookedPageHitIt) {
    auto ram = std::make_unique<MemoryDevice>("page_spanning_ram");
    ram->allocate(0x20000);
    ram->base = 0x1FFF0000;
    machine.bus.add_device(std::move(ram));
    machine.bus.build_page_table();
    hook(0x20000000, 0x20000000);
    struct Case {
        uint32_t address;
        bool write;  // a word write, else a long read
        bool hit;
    };
    for (const Case c : {Case{0x1FFFFFFE, false, true}, Case{0x1FFFFFFF, true, true}, Case{0x1FFFFFFC, false, false},
                         Case{0x1FFF0000, true, false}, Case{0x20000000, false, true}}) {
        cycles_remaining = 1000;
        machine.context.hit_hook = nullptr;
        if (c.write) CpuCore::write_word(c.address, 0x1234);
        else CpuCore::read_long(c.address);
        EXPECT_EQ(machine.context.hit_hook != nullptr, c.hit) << std::hex << c.address;
    }
}

class DataAccess : public testing::Test {
protected:
    DataAccess() : machine(CpuTestMachine::fixture("reset_and_loop")) { cycles_remaining = 1000; }
    CpuTestMachine machine;
};

TEST_F(DataAccess, ReadsAndWritesAreBigEndianAtEverySize) {
    const uint32_t at = CpuTestMachine::ram_base + 0x101;  // odd: the 68020 allows it
    CpuCore::write_long(at, 0x11223344);
    EXPECT_EQ(machine.read(at, 4), 0x11223344u);
    EXPECT_EQ(CpuCore::read_word(at + 1), 0x2233u);
    EXPECT_EQ(CpuCore::read_byte(at + 3), 0x44u);
    CpuCore::write_word(at, 0xAABB);
    CpuCore::write_byte(at + 2, 0xCC);
    EXPECT_EQ(CpuCore::read_long(at), 0xAABBCC44u);
}

// Only the start address has to lie in the device: bytes past the end read as 0, and on a write
// they are dropped, leaving 0x1234 of 0x12345678.
TEST_F(DataAccess, AnAccessRunningPastADevicesEndKeepsToItsBuffer) {
    const uint32_t last = CpuTestMachine::ram_base + CpuTestMachine::ram_size - 2;
    machine.write(last, 0xBEEF, 2);
    EXPECT_EQ(CpuCore::read_long(last), 0xBEEF0000u);
    CpuCore::write_long(last, 0x12345678);
    EXPECT_EQ(machine.read(last, 2), 0x1234u);
}

TEST_F(DataAccess, WritesMarkRamDirtyAndLeaveTheRomAlone) {
    MemoryDevice& ram = machine.ram();
    MemoryDevice& rom = *machine.bus.find_device("prog_rom");
    ram.clean = 1;
    rom.clean = 1;
    CpuCore::write_word(0x400, 0xFFFF);
    EXPECT_EQ(CpuCore::read_word(0x400), 0x4E71u);
    EXPECT_EQ(rom.clean, 1);
    CpuCore::write_byte(CpuTestMachine::ram_base, 1);
    EXPECT_EQ(ram.clean, 0);
}

// poke leaves no entry in the log, so the log holds just the two CPU accesses, each as one access
// of its full size.
TEST_F(DataAccess, OtherDevicesAreAskedThemselves) {
    AccessLogDevice& device = AccessLogDevice::install(machine.bus, 0x20000000, 0x100);
    device.poke(0x20000010, 0x0102, 2);
    EXPECT_EQ(CpuCore::read_word(0x20000010), 0x0102u);
    CpuCore::write_long(0x20000020, 7);
    EXPECT_EQ(device.log, (std::vector{AccessLogDevice::read_of(0x20000010, 2, 0x0102),
                                       AccessLogDevice::write_of(0x20000020, 4, 7)}));
}

TEST_F(DataAccess, UnclaimedAddressesStillRaiseTheBusError) {
    EXPECT_THROW(CpuCore::read_long(0x30000000), EmulationError);
    EXPECT_THROW(CpuCore::write_word(CpuTestMachine::ram_base + CpuTestMachine::ram_size, 0), EmulationError);
}

TEST_F(DataAccess, ProgramRelativeLongsAtOddAddressesAndAcrossTheImageEnd) {
    EXPECT_EQ(CpuCore::read_program<4>(0x401), 0x714E7160u);  // nop, nop, bra.s: 4E71 4E71 60FE
    EXPECT_EQ(CpuCore::read_program<2>(0x403), 0x7160u);
    const uint32_t end = CpuTestMachine::rom_size;
    // Changing the device but not the image makes the two sources differ, so each result shows
    // which one served the read.
    machine.bus.find_device("prog_rom")->data[end - 1] = 0xAB;  // the image was copied before
    EXPECT_EQ(CpuCore::read_program<2>(end - 1), 0xAB00u);     // from the bus: the ROM's last byte, then nothing
    EXPECT_EQ(CpuCore::read_program<1>(end - 1), 0x00u);       // from the image
}

}  // namespace
