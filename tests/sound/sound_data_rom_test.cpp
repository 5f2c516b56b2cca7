/*
 * Checks how sound data is read from a 0x80000-byte image: byte order, wrapping of addresses,
 * zeros where a short image has no data, and the header that leads to the tables. The tests place
 * single bytes by hand and compare the values assembled from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sound/sound_data_rom.h"

namespace {

TEST(SoundDataRom, ReadsLittleEndianAndWrapsAtTheImage) {
    std::vector<uint8_t> image(0x80000);
    image[0x10] = 0x34;
    image[0x11] = 0x12;
    image[0x12] = 0xCD;
    image[0x7FFFF] = 0xAB;
    image[0] = 0x56;
    const SoundDataRom rom(image);
    EXPECT_EQ(rom.read(0x10, 1), 0x34u);
    EXPECT_EQ(rom.read(0x10, 2), 0x1234u);
    EXPECT_EQ(rom.read(0x10, 3), 0xCD1234u);
    EXPECT_EQ(rom.byte(0x80010), 0x34);
    EXPECT_EQ(rom.byte(0xFFFFFFFF), 0xAB);
    // A value that starts in the last byte continues at the first.
    EXPECT_EQ(rom.read(0x7FFFF, 2), 0x56ABu);
    EXPECT_EQ(SoundDataRom::advance(0x7FFFE, 3), 1u);
}

TEST(SoundDataRom, ShortImagesAndNoImageReadZero) {
    const std::vector<uint8_t> image = {1, 2, 3};
    EXPECT_EQ(SoundDataRom(image).byte(2), 3);
    EXPECT_EQ(SoundDataRom(image).byte(3), 0);
    EXPECT_EQ(SoundDataRom().read(0x10000, 4), 0u);
}

TEST(SoundDataRom, HeaderTablesAndTheirEntries) {
    std::vector<uint8_t> image(0x80000);
    // Header word 3 (envelopes) = 0x0200; its entry 2 holds 0x1234.
    image[0x10006] = 0x00;
    image[0x10007] = 0x02;
    image[0x10202] = 0x34;
    image[0x10203] = 0x12;
    // Header word 5 (modulations) = 0xFFF0.
    image[0x1000A] = 0xF0;
    image[0x1000B] = 0xFF;
    const SoundDataRom rom(image);
    EXPECT_EQ(rom.table_address(SoundDataTable::envelopes), 0x10200u);
    // Header words and table entries are offsets from 0x10000: word 3 gives 0x10000 + 0x0200, and
    // argument 2 finds the word two bytes further on, giving 0x10000 + 0x1234.
    EXPECT_EQ(rom.table_entry(SoundDataTable::envelopes, 2), 0x11234u);
    EXPECT_EQ(rom.table_address(SoundDataTable::modulations), 0x1FFF0u);
}

}  // namespace
