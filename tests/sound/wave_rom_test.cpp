/*
 * Checks the address mask that a wave ROM derives from its image size, with and without an image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sound/wave_rom.h"

namespace {

TEST(WaveRom, MasksToTheLargestPowerOfTwoTheImageHolds) {
    const std::vector<uint8_t> four_mb(0x400000);
    const std::vector<uint8_t> three_mb(0x300000);
    EXPECT_EQ(WaveRom(four_mb).mask(), 0x3FFFFFu);
    // 3 MB is not a power of two, so only its first 2 MB are addressable.
    EXPECT_EQ(WaveRom(three_mb).mask(), 0x1FFFFFu);
    EXPECT_EQ(WaveRom(four_mb).data(), four_mb.data());
}

TEST(WaveRom, WithoutAnImageThereIsOneSilentByte) {
    const WaveRom none;
    const WaveRom empty{std::span<const uint8_t>()};
    for (const WaveRom& rom : {none, empty}) {
        EXPECT_EQ(rom.mask(), 0u);
        EXPECT_EQ(rom.data()[0], 0);
    }
}

}  // namespace
