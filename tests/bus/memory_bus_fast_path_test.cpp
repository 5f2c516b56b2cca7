/*
 * Builds small buses and compares the pointers returned by `plain_bytes` and
 * `plain_bytes_for_write` with the devices' own buffers. A null result means the caller has to
 * take the ordinary route, which the last test then follows for the same addresses.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bus/memory_bus.h"
#include "bus/palette_device.h"

// The direct buffer access the CPU takes for plain memory, and what it leaves to `read` and `write`.
namespace {

template <class Device = MemoryDevice>
Device& add(MemoryBus& bus, const char* name, uint32_t base, uint32_t length) {
    auto device = std::make_unique<Device>(name);
    device->allocate(length);
    device->base = base;
    // Taken before the move, which empties `device`; the object itself stays where it is.
    Device& added = *device;
    bus.add_device(std::move(device));
    return added;
}

TEST(MemoryBusFastPath, PlainMemoryGivesItsBytesForWholeAccesses) {
    MemoryBus bus;
    MemoryDevice& ram = add(bus, "main_ram", 0x10000000, 0x100);
    bus.build_page_table();
    EXPECT_EQ(bus.plain_bytes(0x10000010, 4), &ram.data[0x10]);
    EXPECT_EQ(bus.plain_bytes(0x100000FC, 4), &ram.data[0xFC]);
    EXPECT_EQ(bus.plain_bytes(0x100000FE, 4), nullptr);  // runs past the buffer
    EXPECT_EQ(bus.plain_bytes(0x100000FF, 1), &ram.data[0xFF]);
    EXPECT_EQ(bus.plain_bytes(0x10000100, 1), nullptr);
    EXPECT_EQ(bus.plain_bytes(0x0FFFFFFF, 1), nullptr);
    EXPECT_EQ(bus.plain_bytes(0x20000000, 2), nullptr);  // an empty page
}

// Asking for a write pointer already counts as a write: `clean` drops to 0 before a byte is
// stored. A refused request leaves it alone.
TEST(MemoryBusFastPath, WritesNeedAWritableDeviceAndMarkItDirty) {
    MemoryBus bus;
    MemoryDevice& ram = add(bus, "main_ram", 0x10000000, 0x100);
    MemoryDevice& rom = add(bus, "prog_rom", 0, 0x100);
    rom.writable = 0;
    bus.build_page_table();
    ram.clean = 1;
    rom.clean = 1;
    EXPECT_EQ(bus.plain_bytes_for_write(0x10000020, 2), &ram.data[0x20]);
    EXPECT_EQ(ram.clean, 0);
    EXPECT_EQ(bus.plain_bytes_for_write(0x20, 2), nullptr);
    EXPECT_EQ(bus.plain_bytes(0x20, 2), &rom.data[0x20]);
    EXPECT_EQ(rom.clean, 1);
}

TEST(MemoryBusFastPath, OtherClassesAndLaterEntriesOfAPageAreLeftToTheDevice) {
    MemoryBus bus;
    PaletteDevice& palette = add<PaletteDevice>(bus, "palette", 0x90028000, 0x18000);
    // Plain memory, but added after the palette in the same page, which is enough to keep it off
    // the direct route.
    MemoryDevice& second = add(bus, "bg", 0x9009E000, 0x2000);
    bus.build_page_table();
    EXPECT_EQ(bus.plain_bytes(0x90028000, 2), nullptr);
    EXPECT_EQ(bus.plain_bytes(0x9009E000, 2), nullptr);
    // Both still serve the ordinary accesses, the palette with its own write.
    palette.text_colors_clean = 1;
    // Offset 0x7F00 of the palette, a text colour, so the device's own `write` must clear the text
    // flag.
    bus.write(0x9002FF00, 0x1234, 2);
    EXPECT_EQ(palette.text_colors_clean, 0);
    bus.write(0x9009E000, 0xABCD, 2);
    EXPECT_EQ(second.data[0], 0xAB);
    EXPECT_EQ(bus.read(0x9002FF00, 2), 0x1234u);
}

}  // namespace
