/*
 * Exercises the polygon device as the memory-mapped block the game sees. Offsets below 0xC00 are
 * registers, 0xC00 to 0xFFFF is a port that streams longs to and from point RAM, and the first
 * 0x400 bytes at 0x10000 and at 0x18000 are also copied into the window blocks. Port accesses
 * share one address that moves on by 4 each time, so tests set it again before reading back what
 * they wrote. Most tests call the device directly; the last goes through a MemoryBus.
 */
#include "video/polygon_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bus/memory_bus.h"

namespace {

constexpr uint32_t base = 0x70000000;

// Gives each test its own device with 0x20000 bytes at the base address, so bank, port address and
// memory contents do not carry over from one test to the next.
class PolygonDeviceTest : public ::testing::Test {
protected:
    PolygonDeviceTest() {
        device.allocate(0x20000);
        device.base = base;
    }

    // Copies bytes straight out of memory; going through read would move the port address for
    // offsets in the port's range.
    std::vector<uint8_t> ram(uint32_t offset, int count) const {
        return {&device.data[offset], &device.data[offset] + count};
    }
    // Takes an address as the port uses it, from 0xF00000 up, and does not check it: the whole
    // range must lie within the 0x80000 bytes of point RAM.
    std::vector<uint8_t> point(uint32_t address, int count) const {
        return {&device.point_ram.data[address - 0xF00000], &device.point_ram.data[address - 0xF00000] + count};
    }

    PolygonDevice device{"polygon"};
};

TEST_F(PolygonDeviceTest, StartsWithItsDocumentedState) {
    // The fixture's device already has memory and a base, so the starting state is checked on a
    // new one.
    PolygonDevice fresh("polygon");
    EXPECT_STREQ(fresh.name(), "polygon");
    EXPECT_EQ(fresh.bank, 0);
    EXPECT_EQ(fresh.render_request, 0);
    EXPECT_FLOAT_EQ(fresh.model_position_scale, 0.001f);
    EXPECT_FLOAT_EQ(fresh.position_scale, 0.002f);
    EXPECT_EQ(fresh.fade_color, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(fresh.data_port_address, 0u);
    EXPECT_EQ(fresh.register_device, nullptr);
    EXPECT_EQ(fresh.palette_device, nullptr);
    EXPECT_EQ(fresh.fog_table_device, nullptr);
    EXPECT_EQ(fresh.point_ram.base_address(), 0xF00000u);
    EXPECT_EQ(fresh.point_ram.size(), 0x80000u);
    EXPECT_EQ(fresh.point_ram.writable, 1);
    EXPECT_STREQ(fresh.point_ram.name(), "");
    for (const PolygonWindowBlock& block : fresh.window_blocks) {
        EXPECT_EQ(block.base_address(), 0u);
        // Eight blocks of 0x80 bytes fill the 0x400 bytes that are mirrored.
        EXPECT_EQ(block.size(), 0x80u);
        EXPECT_STREQ(block.name(), "");
        EXPECT_EQ(block.cleared_this_frame, 0);
    }
}

struct RegisterCase {
    const char* what;
    uint32_t offset;
    uint32_t value;
    int size;
    // The bank follows the lowest bit of the value written: 5 and 3 select bank 1, 2 selects bank
    // 0.
    int bank;
    uint8_t render_request;
    uint32_t data_port_address;
    // The length of this list also decides how many bytes are compared.
    std::vector<uint8_t> stored;  // at the offset
};

// A register reacts only to an access that starts at its own offset. A byte at 0x0B is stored but
// leaves the bank alone, and a long at 0x42 covers 0x44 without setting the port address. The
// zeroing registers store zeros whatever is written.
TEST_F(PolygonDeviceTest, RegistersAreDecodedByTheOffsetAnAccessStartsAt) {
    const RegisterCase cases[] = {
        {"bank from a long", 0x08, 5, 4, 1, 0, 0, {0, 0, 0, 5}},
        {"bank register by its last byte", 0x0B, 5, 1, 0, 0, 0, {5}},
        {"second bank register", 0x10, 3, 2, 1, 0, 0, {0, 3}},
        {"even bank value", 0x08, 2, 4, 0, 0, 0, {0, 0, 0, 2}},
        {"render request", 0x04, 0x12345678, 4, 0, 1, 0, {0x12, 0x34, 0x56, 0x78}},
        {"render request by a byte", 0x04, 0, 1, 0, 1, 0, {0}},
        {"zeroing register 0x00", 0x00, 0x12345678, 4, 0, 0, 0, {0, 0, 0, 0}},
        {"zeroing register 0x20", 0x20, 0x12345678, 4, 0, 0, 0, {0, 0, 0, 0}},
        {"zeroing register 0x2C", 0x2C, 0xABCD, 2, 0, 0, 0, {0, 0}},
        {"zeroing register 0x30", 0x30, 0xFF, 1, 0, 0, 0, {0}},
        {"data port address", 0x44, 0x00F00010, 4, 0, 0, 0x00F00010, {0x00, 0xF0, 0x00, 0x10}},
        {"long covering the port address", 0x42, 0x00F00010, 4, 0, 0, 0, {0x00, 0xF0, 0x00, 0x10}},
        {"long covering the render request", 0x02, 0x11223344, 4, 0, 0, 0, {0x11, 0x22, 0x33, 0x44}},
        {"plain register", 0xBFC, 0xCAFEF00D, 4, 0, 0, 0, {0xCA, 0xFE, 0xF0, 0x0D}},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Bank, render request and port address persist, so each case needs a new device.
        PolygonDevice fresh("polygon");
        fresh.allocate(0x20000);
        fresh.base = base;
        // Without this filler, a case that expects a zero in the first byte would pass even if
        // nothing had been stored.
        fresh.data[c.offset] = 0xEE;
        fresh.write(base + c.offset, c.value, c.size);
        EXPECT_EQ(fresh.bank, c.bank);
        EXPECT_EQ(fresh.render_request, c.render_request);
        EXPECT_EQ(fresh.data_port_address, c.data_port_address);
        EXPECT_EQ(std::vector<uint8_t>(&fresh.data[c.offset], &fresh.data[c.offset] + c.stored.size()), c.stored);
        EXPECT_EQ(fresh.clean, 0);
    }
}

TEST_F(PolygonDeviceTest, RegisterEffectsAndThePortWorkWhileNotWritable) {
    device.writable = 0;
    device.clean = 1;
    device.write(base + 0x08, 1, 4);
    device.write(base + 0x04, 1, 4);
    device.write(base + 0x44, 0xF00000, 4);
    device.write(base + 0xC00, 0x01020304, 4);
    EXPECT_EQ(device.bank, 1);
    EXPECT_EQ(device.render_request, 1);
    EXPECT_EQ(device.data_port_address, 0xF00004u);
    // Point RAM has its own writable flag, still 1, so the port stores there although the device
    // itself is locked. The top byte, 0x01, is dropped.
    EXPECT_EQ(point(0xF00000, 4), (std::vector<uint8_t>{0, 2, 3, 4}));
    // Nothing reached polygon RAM.
    EXPECT_EQ(ram(0x08, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(ram(0xC00, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The flag stays set because the device's own memory did not change.
    EXPECT_EQ(device.clean, 1);
}

TEST_F(PolygonDeviceTest, TheDataPortStreamsThroughPointRam) {
    device.write(base + 0x44, 0x00F00000, 4);
    device.write(base + 0xC00, 0xAABBCCDD, 4);
    device.write(base + 0xC00, 0x11223344, 4);
    // Point RAM keeps the low 24 bits of each long: 0xAABBCCDD becomes 00 BB CC DD.
    EXPECT_EQ(point(0xF00000, 8), (std::vector<uint8_t>{0x00, 0xBB, 0xCC, 0xDD, 0x00, 0x22, 0x33, 0x44}));
    // Polygon RAM under the port keeps the last long written, with its top byte.
    EXPECT_EQ(ram(0xC00, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(device.data_port_address, 0xF00008u);

    // Reads and writes share the port address, which now stands at 0xF00008, so it must go back to
    // the start first.
    device.write(base + 0x44, 0x00F00000, 4);
    EXPECT_EQ(device.read(base + 0xC04, 4), 0x00BBCCDDu);
    EXPECT_EQ(device.read(base + 0xC04, 4), 0x00223344u);
    EXPECT_EQ(device.data_port_address, 0xF00008u);
}

TEST_F(PolygonDeviceTest, ThePortAnswersWithAWholeLongAtAnySize) {
    device.point_ram.write(0xF00000, 0x00123456, 4);
    device.point_ram.write(0xF00004, 0x00ABCDEF, 4);
    device.write(base + 0x44, 0x00F00000, 4);
    // Neither offset nor size matters inside the port: a byte read at its last offset still
    // returns the full long and advances by 4.
    EXPECT_EQ(device.read(base + 0xFFFF, 1), 0x00123456u);
    EXPECT_EQ(device.read(base + 0x8000, 2), 0x00ABCDEFu);
    EXPECT_EQ(device.data_port_address, 0xF00008u);
    // A byte write moves a whole word too.
    device.write(base + 0xC01, 0x99, 1);
    EXPECT_EQ(point(0xF00008, 4), (std::vector<uint8_t>{0, 0, 0, 0x99}));
    EXPECT_EQ(device.data_port_address, 0xF0000Cu);
}

TEST_F(PolygonDeviceTest, OutsidePointRamThePortMovesNothingButStillAdvances) {
    struct Case {
        uint32_t port;
        bool transfers;
    };
    // A transfer needs all four bytes inside point RAM, which ends at 0xF80000: 0xF7FFFC just fits
    // and 0xF7FFFD does not. From 0xFFFFFFFE the advance wraps round to 2.
    const Case cases[] = {
        {0x00000000, false}, {0x00EFFFFC, false}, {0x00F7FFFC, true}, {0x00F7FFFD, false},
        {0x00F7FFFF, false}, {0x00F80000, false}, {0xFFFFFFFE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        // The case that does transfer leaves 0x77 in the last byte, which would mislead the cases
        // after it.
        device.point_ram.data[0x7FFFC] = 0;
        device.point_ram.data[0x7FFFF] = 0;
        device.data_port_address = c.port;
        device.write(base + 0xC00, 0x00777777, 4);
        EXPECT_EQ(device.data_port_address, c.port + 4);
        EXPECT_EQ(device.point_ram.data[0x7FFFF], c.transfers && c.port == 0xF7FFFC ? 0x77 : 0);
        // The write has already moved the address on, so it is put back for the read to try the
        // same place.
        device.data_port_address = c.port;
        const uint32_t answer = device.read(base + 0x1234, 2);
        // When nothing can be transferred, the answer is the bus address of the access itself.
        EXPECT_EQ(answer, c.transfers ? 0x00777777u : base + 0x1234);
        EXPECT_EQ(device.data_port_address, c.port + 4);
    }
}

TEST_F(PolygonDeviceTest, TheRegisterBlockEndsWhereThePortBegins) {
    device.data[0xBFF] = 0x5A;
    device.data_port_address = 0;
    EXPECT_EQ(device.read(base + 0xBFF, 1), 0x5Au);
    EXPECT_EQ(device.data_port_address, 0u);
    // Port address 0 lies outside point RAM, so the read returns its own address, and the advance
    // to 4 shows that it went through the port.
    EXPECT_EQ(device.read(base + 0xC00, 1), base + 0xC00);
    EXPECT_EQ(device.data_port_address, 4u);
}

TEST_F(PolygonDeviceTest, TheUpperHalfMirrorsIntoTheWindowBlocks) {
    device.write(base + 0x18085, 0x42, 1);
    // 0x18085 - 0x18000 = 0x85, which is block 1, byte 5. The range at 0x10000 leads to the same
    // blocks.
    EXPECT_EQ(device.window_blocks[1].data[5], 0x42);
    EXPECT_EQ(device.data[0x18085], 0x42);

    device.write(base + 0x10085, 0x43, 1);
    EXPECT_EQ(device.window_blocks[1].data[5], 0x43);
    device.write(base + 0x103FC, 0x01020304, 4);
    // 0x3FC / 0x80 = 7 with 0x7C left over: the last long of the last block.
    EXPECT_EQ(device.window_blocks[7].data[0x7C], 1);
    EXPECT_EQ(device.window_blocks[7].data[0x7F], 4);
    EXPECT_EQ(device.window_blocks[0].clean, 0);

    // The list heads lie just past the mirror.
    device.write(base + 0x18400, 0x0000FFFF, 4);
    device.write(base + 0x10400, 0x0000FFFF, 4);
    for (const PolygonWindowBlock& block : device.window_blocks) {
        // Offset 0x400 would be block 8; had it wrapped round to block 0, its third and fourth
        // bytes would be 0xFF.
        for (uint32_t i = 0; i < 4; ++i) EXPECT_NE(block.data[i], 0xFF);
    }
    EXPECT_EQ(ram(0x18400, 4), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
}

TEST_F(PolygonDeviceTest, AMirroredAccessNeverRunsPastItsBlock) {
    // Only two of the four bytes fit in block 0. The other two are dropped from the mirror instead
    // of running on into block 1, while polygon RAM takes all four.
    device.write(base + 0x1007E, 0xA1B2C3D4, 4);
    EXPECT_EQ(device.window_blocks[0].data[0x7E], 0xA1);
    EXPECT_EQ(device.window_blocks[0].data[0x7F], 0xB2);
    EXPECT_EQ(device.window_blocks[1].data[0], 0);
    EXPECT_EQ(device.window_blocks[1].data[1], 0);
    EXPECT_EQ(ram(0x1007E, 4), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));

    device.write(base + 0x183FF, 0xA1B2, 2);
    EXPECT_EQ(device.window_blocks[7].data[0x7F], 0xA1);
    EXPECT_EQ(ram(0x183FF, 2), (std::vector<uint8_t>{0xA1, 0xB2}));
}

TEST_F(PolygonDeviceTest, PlainReadsInsideAndAMarkerOutside) {
    device.data[0x1F000] = 0x12;
    device.data[0x1F001] = 0x34;
    EXPECT_EQ(device.read(base + 0x1F000, 2), 0x1234u);
    // The marker comes back whole at any size. The address just below the base matters as well,
    // since its unsigned offset wraps round to a huge number.
    EXPECT_EQ(device.read(base + 0x20000, 4), 0xEEEEEEEEu);
    EXPECT_EQ(device.read(base - 1, 1), 0xEEEEEEEEu);
}

TEST_F(PolygonDeviceTest, BigEndianHelpersAreSigned) {
    device.write(base + 0x10500, 0xFFFFFF38, 4);  // -200
    device.write(base + 0x10504, 0x8000, 2);
    device.write(base + 0x10506, 0x7FFF, 2);
    // The long is read as a signed integer and returned as a float, hence -200 and not 4294967096.
    EXPECT_FLOAT_EQ(device.read_be32(base + 0x10500), -200.0f);
    EXPECT_EQ(device.read_be16(base + 0x10504), -32768);
    EXPECT_EQ(device.read_be16(base + 0x10506), 32767);
    // The last bytes of polygon RAM: nothing is read from beyond it.
    EXPECT_EQ(device.read_be16(base + 0x1FFFF), 0);
}

TEST(PolygonDeviceOnABus, TheGameReachesItThroughPlainBusAccesses) {
    MemoryBus bus;
    auto owned = std::make_unique<PolygonDevice>("polygon");
    // The bus takes ownership in the next step, so the plain pointer is fetched first; it is valid
    // as long as the bus lives.
    PolygonDevice* device = owned.get();
    bus.add_device(std::move(owned));
    device->allocate(0x20000);
    device->base = base;
    // Memory and base address are set before the page table is built, so that the table can map
    // the device.
    bus.build_page_table();

    bus.write(0x70000044, 0x00F00100, 4);
    bus.write(0x70000C00, 0x00ABCDEF, 4);
    bus.write(0x70000044, 0x00F00100, 4);
    EXPECT_EQ(bus.read(0x70000C00, 4), 0x00ABCDEFu);
    bus.write(0x70000004, 1, 4);
    EXPECT_EQ(device->render_request, 1);
    EXPECT_EQ(bus.find_device("polygon"), device);
}

}  // namespace
