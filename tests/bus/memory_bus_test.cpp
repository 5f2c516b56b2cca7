/*
 * Puts single devices on a MemoryBus and checks how accesses are routed, split into bytes and
 * refused. Devices are added first and `build_page_table` is called before the first access. Most
 * tests then write through the bus and read back, or look straight into the device's `data` and
 * `clean`. The later tests cover the device classes that answer differently from plain memory:
 * null, I/O, serial and palette.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bus/emulation_error.h"
#include "bus/io2_device.h"
#include "bus/io_device.h"
#include "bus/memory_bus.h"
#include "bus/null_device.h"
#include "bus/palette_device.h"

namespace {

template <class Device = MemoryDevice>
std::unique_ptr<Device> device(const char* name, uint32_t base, uint32_t length) {
    auto d = std::make_unique<Device>(name);
    d->allocate(length);
    d->base = base;
    return d;
}

template <class Device = MemoryDevice>
Device& add(MemoryBus& bus, const char* name, uint32_t base, uint32_t length) {
    auto d = device<Device>(name, base, length);
    Device& ref = *d;
    bus.add_device(std::move(d));
    return ref;
}

// Passes only for an EmulationError with exactly this text. FAIL returns from the function, which
// therefore has to be void.
void expect_bus_error(const std::function<void()>& access) {
    try {
        access();
        FAIL() << "no bus error";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "Bus Error Exception");
    }
}

TEST(MemoryBus, MultiByteValuesAreBigEndian) {
    MemoryBus bus;
    MemoryDevice& ram = add(bus, "main_ram", 0x10000000, 0x20000);
    bus.build_page_table();
    bus.write(0x10000000, 0x12345678, 4);
    EXPECT_EQ(ram.data[0], 0x12);
    EXPECT_EQ(ram.data[3], 0x78);
    EXPECT_EQ(bus.read(0x10000000, 4), 0x12345678u);
    EXPECT_EQ(bus.read(0x10000000, 2), 0x1234u);
    EXPECT_EQ(bus.read(0x10000003, 1), 0x78u);
    bus.write(0x10000010, 0xAABBCCDD, 2);  // only the low bytes of the value are stored
    // CC DD were stored; the two bytes after them are still zero from `allocate`.
    EXPECT_EQ(bus.read(0x10000010, 4), 0xCCDD0000u);
}

TEST(MemoryBus, UnclaimedAddressesThrowForReadsAndWrites) {
    MemoryBus bus;
    add(bus, "main_ram", 0x10000000, 0x20000);
    bus.build_page_table();
    // 0x10000000 + 0x20000 is the first address past the device, and 0x0FFFFFFF below is the last
    // one before it.
    expect_bus_error([&] { bus.write(0x10020000, 1, 1); });
    expect_bus_error([&] { bus.read(0x10020000, 4); });
    expect_bus_error([&] { bus.read(0x0FFFFFFF, 1); });
    expect_bus_error([&] { bus.read(0x50000000, 2); });  // a page with no device at all
}

// No page table is needed here: the search by name works on the added devices alone. Duplicate
// names are accepted, and the one added first wins.
TEST(MemoryBus, FindDeviceIsCaseSensitiveAndReturnsTheFirst) {
    MemoryBus bus;
    MemoryDevice& first = add(bus, "polygon", 0x40000000, 0x100);
    add(bus, "polygon", 0x40001000, 0x100);
    EXPECT_EQ(bus.find_device("polygon"), &first);
    EXPECT_EQ(bus.find_device("Polygon"), nullptr);
    EXPECT_EQ(bus.find_device("nothing"), nullptr);
}

TEST(MemoryBus, EightDevicesOfOnePageAreEachReached) {
    MemoryBus bus;
    constexpr uint32_t bases[] = {0x90000000, 0x90010000, 0x90020000, 0x90028000,
                                  0x90040000, 0x90080000, 0x9009E000, 0x900A0000};
    for (uint32_t base : bases) add(bus, "dev", base, 0x10);
    bus.build_page_table();
    // Each device gets a value of its own, such as 0x90028 for base 0x90028000. All writes come
    // before the first read, so two bases that reached the same device would show as an
    // overwritten value.
    for (uint32_t base : bases) bus.write(base + 2, base >> 12, 4);
    for (uint32_t base : bases) EXPECT_EQ(bus.read(base + 2, 4), base >> 12);
    // Between two devices of a page that is in use: the page alone does not make an address valid.
    expect_bus_error([&] { bus.read(0x90018000, 1); });
}

TEST(MemoryBus, LimitsOfDevicesAndPagesAreErrors) {
    MemoryBus bus;
    for (uint32_t i = 0; i < MemoryBus::max_devices; ++i) bus.add_device(device("d", 0x10000000 + i * 0x1000000, 0x10));
    // The device count is checked on adding, so this one fails before a page table exists.
    EXPECT_THROW(bus.add_device(device("d", 0x80000000, 0x10)), EmulationError);

    MemoryBus crowded;
    // Nine devices within one page are accepted one by one; the limit of eight per page only shows
    // when the table is built.
    for (uint32_t i = 0; i < 9; ++i) crowded.add_device(device("d", 0x90000000 + i * 0x100, 0x10));
    EXPECT_THROW(crowded.build_page_table(), EmulationError);
}

TEST(MemoryBus, DeviceEndingInTheNextPageIsListedInBoth) {
    MemoryBus bus;
    // Covers 0x13FFFFF0 to 0x1400000F, across the page boundary at 0x14000000. The write below
    // lands at offset 0x18 and is found only if the second page lists the device as well.
    add(bus, "straddle", 0x13FFFFF0, 0x20);
    bus.build_page_table();
    bus.write(0x14000008, 0xBEEF, 2);
    EXPECT_EQ(bus.read(0x14000008, 2), 0xBEEFu);
    EXPECT_EQ(bus.read(0x13FFFFF0, 1), 0u);
}

// The game decides the size of an access that starts on a device's last bytes: the bytes past the
// end read as 0 and writes to them go nowhere, never outside the buffer.
TEST(MemoryDevice, AccessRunningPastTheEndStaysInsideTheBuffer) {
    MemoryBus bus;
    MemoryDevice& led = add(bus, "LED", 0x90000000, 1);
    MemoryDevice& ram = add(bus, "ram", 0x10000000, 0x10);
    bus.build_page_table();
    // Only A1, the byte at the lowest address, fits; B2, C3 and D4 are dropped. Reading back four
    // bytes gives A1 followed by three zeros.
    bus.write(0x90000000, 0xA1B2C3D4, 4);
    EXPECT_EQ(led.data[0], 0xA1);
    EXPECT_EQ(bus.read(0x90000000, 4), 0xA1000000u);
    EXPECT_EQ(bus.read(0x90000000, 2), 0xA100u);
    // Offset 14 of 16: 0x11 and 0x22 take the last two bytes, 0x33 and 0x44 are dropped.
    bus.write(0x1000000E, 0x11223344, 4);
    EXPECT_EQ(bus.read(0x1000000E, 4), 0x11220000u);
    EXPECT_EQ(ram.data[15], 0x22);
}

TEST(MemoryDevice, WritesAreIgnoredWhenNotWritableAndClearCleanOtherwise) {
    MemoryBus bus;
    MemoryDevice& rom = add(bus, "prog_rom", 0, 0x100);
    bus.build_page_table();
    rom.clean = 1;
    rom.writable = 0;
    // Dropped without an error. `clean` must stay 1, since the contents did not change.
    bus.write(0x10, 0xFF, 1);
    EXPECT_EQ(bus.read(0x10, 1), 0u);
    EXPECT_EQ(rom.clean, 1);
    rom.writable = 1;
    bus.write(0x10, 0xFF, 1);
    EXPECT_EQ(bus.read(0x10, 1), 0xFFu);
    EXPECT_EQ(rom.clean, 0);
}

TEST(MemoryDevice, OtherSizesReadZeroAndStoreNothing) {
    auto ram = device("ram", 0, 8);
    ram->write(0, 0xFFFFFFFF, 3);
    EXPECT_EQ(ram->read(0, 4), 0u);
    // Fills the memory so that the zero from the three-byte read below cannot come from an empty
    // buffer.
    ram->write(0, 0x01020304, 4);
    EXPECT_EQ(ram->read(0, 3), 0u);
}

TEST(MemoryDevice, NamesAreCutAt127Characters) {
    const std::string long_name(200, 'x');
    MemoryDevice d(long_name.c_str());
    EXPECT_EQ(std::string(d.name()), std::string(127, 'x'));
    // A shorter name replaces the long one completely, with nothing of the old one left behind it.
    d.set_name("bg");
    EXPECT_STREQ(d.name(), "bg");
}

TEST(MemoryDevice, AllocateOnceAndFree) {
    MemoryDevice d("ram");
    EXPECT_TRUE(d.allocate(16));
    // A second `allocate` is refused and leaves the first buffer and its size of 16 in place.
    EXPECT_FALSE(d.allocate(32));
    EXPECT_EQ(d.size(), 16u);
    EXPECT_TRUE(d.free_buffer());
    EXPECT_FALSE(d.free_buffer());
    EXPECT_EQ(d.size(), 0u);
}

// The size is kept without a buffer, so the bus still finds the range: writes vanish, reads give
// 0, and 0x30004000, the first address past it, is a bus error again.
TEST(NullDevice, ClaimsItsRangeWithoutABuffer) {
    MemoryBus bus;
    NullDevice& null = add<NullDevice>(bus, "dev_null", 0x30000000, 0x4000);
    bus.build_page_table();
    EXPECT_EQ(null.data, nullptr);
    EXPECT_EQ(null.size(), 0x4000u);
    bus.write(0x30001000, 0x12345678, 4);
    EXPECT_EQ(bus.read(0x30001000, 4), 0u);
    EXPECT_EQ(bus.read(0x30003FFF, 1), 0u);
    expect_bus_error([&] { bus.read(0x30004000, 1); });
    // Reports success although there was no buffer to release, and gives up the range by setting
    // the size to 0.
    EXPECT_TRUE(null.free_buffer());
    EXPECT_EQ(null.size(), 0u);
}

TEST(IoDevice, StatusByteReadsWithBitZeroClearAndBitFiveSet) {
    MemoryBus bus;
    IoDevice& io = add<IoDevice>(bus, "io", 0x40000000, 0x40);
    bus.build_page_table();
    // 0x01 loses bit 0 and gains bit 5, which gives 0x20. The neighbour at 0x31 keeps its 0xFF, so
    // the rule is for this offset alone.
    bus.write(0x40000030, 0x01, 1);
    bus.write(0x40000031, 0xFF, 1);
    EXPECT_EQ(bus.read(0x40000030, 1), 0x20u);
    EXPECT_EQ(bus.read(0x40000031, 1), 0xFFu);
    EXPECT_EQ(io.data[0x30], 0x20);
}

TEST(IoDevice, ReadAtOffsetZeroStoresTheFixedWord) {
    MemoryBus bus;
    IoDevice& io = add<IoDevice>(bus, "io", 0x40000000, 0x40);
    bus.build_page_table();
    // Something other than the fixed word, to show that the read replaces it.
    bus.write(0x40000000, 0xFFFF, 2);
    io.clean = 1;
    EXPECT_EQ(bus.read(0x40000000, 2), 0x0010u);
    // The read has stored into the buffer, so it clears the flag as a write does.
    EXPECT_EQ(io.clean, 0);

    io.writable = 0;  // read-only: nothing is stored, the plain contents are returned
    io.data[0x30] = 0x01;
    io.data[0] = 0x77;
    EXPECT_EQ(bus.read(0x40000000, 1), 0x77u);
    EXPECT_EQ(bus.read(0x40000030, 1), 0x01u);
}

TEST(Io2Device, LatchedWordShiftsOutLeastSignificantBitFirst) {
    MemoryBus bus;
    Io2Device& io2 = add<Io2Device>(bus, "io2", 0x50000000, 0x10);
    bus.build_page_table();
    io2.serial_word_a = 0xA5C;
    io2.serial_word_b = 0x3;
    // The words have to be set before these writes latch them. The values written, 0xFFFF and 0,
    // do not appear in the bits read back.
    bus.write(0x50000008, 0xFFFF, 2);
    bus.write(0x5000000A, 0, 2);
    for (int bit = 0; bit < 12; ++bit) EXPECT_EQ(bus.read(0x50000008, 2), (0xA5Cu >> bit) & 1) << "bit " << bit;
    // The second port has its own position: twelve reads of the first have not moved it, and 0x3
    // still comes out as 1, 1, 0.
    EXPECT_EQ(bus.read(0x5000000A, 2), 1u);
    EXPECT_EQ(bus.read(0x5000000A, 2), 1u);
    EXPECT_EQ(bus.read(0x5000000A, 2), 0u);
    EXPECT_EQ(bus.read(0x50000004, 2), 0u);
    bus.write(0x50000000, 0x1234, 2);  // the buffer never changes
    EXPECT_EQ(bus.read(0x50000000, 2), 0u);
}

struct PaletteCase {
    uint32_t offset;
    // True for the last 0x100 bytes of a 0x8000-byte plane. Offset 0x17F80 is 0x7F80 into the
    // third plane, so it is text; 0x8000 is the start of the second, so it is not.
    bool text;
};

class PaletteWrite : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteWrite, NewValueClearsTheFlagOfItsPalette) {
    MemoryBus bus;
    PaletteDevice& palette = add<PaletteDevice>(bus, "palette", 0x90028000, 0x18000);
    bus.build_page_table();
    palette.polygon_colors_clean = palette.text_colors_clean = 1;
    palette.writable = 0;  // the palette does not look at the flag
    // 0x42 differs from the zero already there. Writing an equal value would clear neither flag.
    bus.write(0x90028000 + GetParam().offset, 0x42, 1);
    EXPECT_EQ(bus.read(0x90028000 + GetParam().offset, 1), 0x42u);
    EXPECT_EQ(palette.text_colors_clean, GetParam().text ? 0 : 1);
    EXPECT_EQ(palette.polygon_colors_clean, GetParam().text ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Planes, PaletteWrite,
                         testing::Values(PaletteCase{0x7F00, true}, PaletteCase{0x7EFF, false}, PaletteCase{0x7FFF, true},
                                         PaletteCase{0xFF00, true}, PaletteCase{0x8000, false}, PaletteCase{0x17F80, true},
                                         PaletteCase{0x10000, false}));

TEST(PaletteDevice, SameValueChangesNothing) {
    MemoryBus bus;
    PaletteDevice& palette = add<PaletteDevice>(bus, "palette", 0x90028000, 0x18000);
    bus.build_page_table();
    bus.write(0x90028010, 0x1234, 2);
    // Set again after the first write, which was a change and had cleared the polygon flag.
    palette.polygon_colors_clean = palette.text_colors_clean = 1;
    palette.clean = 1;
    bus.write(0x90028010, 0x1234, 2);
    EXPECT_EQ(palette.polygon_colors_clean, 1);
    EXPECT_EQ(palette.text_colors_clean, 1);
    // Differs from the stored word in the low byte only, which is enough to count as a change.
    bus.write(0x90028010, 0x1235, 2);
    EXPECT_EQ(palette.polygon_colors_clean, 0);
    EXPECT_EQ(palette.clean, 1);  // the palette never touches the general flag
}

}  // namespace
