/*
 * Steps PitchLfo over small byte tables in a test data ROM and compares the pitch offset after
 * each tick. A table opens with a speed and a depth, followed by points and marks. The output
 * blends two neighbouring points by the phase, takes 100 as the centre and scales the result by
 * 256 and the depth. init() picks the table, and phase and position then carry over from one
 * step() to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "test_data_rom.h"
#include "sound/pitch_lfo.h"

namespace {

constexpr uint32_t table = 0x13000;

std::vector<int> outputs(PitchLfo& lfo, const SoundDataRom& rom, int ticks) {
    std::vector<int> result;
    for (int i = 0; i < ticks; ++i) {
        lfo.step(rom);
        result.push_back(lfo.output);
    }
    return result;
}

TEST(PitchLfo, RunsBetweenPointsAndReturnsToTheLoopPoint) {
    TestDataRom data;
    data.put(table, {64, 2, 100, 110, 0xFE});
    const SoundDataRom rom = data.rom();
    PitchLfo lfo;
    lfo.init(rom, table);
    EXPECT_EQ(lfo.speed, 64);
    EXPECT_EQ(lfo.depth, 2);
    // The third tick gives (100 x 64 + 110 x 192 - 25600) x 2 = 3840. On the fourth the phase
    // wraps onto 110, the mark returns to 100 and the speed is added again, so 1280 follows and no
    // tick rests on 110.
    EXPECT_EQ(outputs(lfo, rom, 5), (std::vector<int>{1280, 2560, 3840, 1280, 2560}));
    EXPECT_EQ(*lfo.current, table + 2);
}

TEST(PitchLfo, ANewSpeedAndDepthSetTheLoopPoint) {
    TestDataRom data;
    // Point 100, then depth 2 over the points 120, 90, 80 that loop back to 120.
    data.put(table, {128, 1, 100, 0xFD, 128, 2, 120, 90, 80, 0xFE});
    const SoundDataRom rom = data.rom();
    PitchLfo lfo;
    lfo.init(rom, table);
    // One tick can pass a mark and a point: the phase is 128 at the mark, and the new speed adds
    // 128 from 120, which lands on 90.
    const std::vector<int> expected = {(90 * 256 - 25600) * 2, (90 * 128 + 80 * 128 - 25600) * 2,
                                       (120 * 128 + 90 * 128 - 25600) * 2, (90 * 256 - 25600) * 2};
    EXPECT_EQ(outputs(lfo, rom, 4), expected);
    EXPECT_EQ(lfo.loop, table + 6);
    EXPECT_EQ(lfo.depth, 2);
}

TEST(PitchLfo, TheEndMarkHoldsTheLastPoint) {
    TestDataRom data;
    data.put(table, {128, 3, 100, 140, 0xFF});
    const SoundDataRom rom = data.rom();
    PitchLfo lfo;
    lfo.init(rom, table);
    // The held value is 140 x 256 - 25600 = 10240: the depth of 3 no longer applies once the mark
    // is met.
    const std::vector<int> expected = {(100 * 128 + 140 * 128 - 25600) * 3, 40 * 256, 40 * 256};
    EXPECT_EQ(outputs(lfo, rom, 3), expected);
    EXPECT_FALSE(lfo.current);
    lfo.restart(rom);
    EXPECT_EQ(*lfo.current, table + 2);
    EXPECT_EQ(lfo.output, 0);
}

TEST(PitchLfo, WithoutATableEverythingIsZero) {
    TestDataRom data;
    data.put(table, {64, 2, 100, 110, 0xFE});
    const SoundDataRom rom = data.rom();
    PitchLfo lfo;
    lfo.init(rom, table);
    lfo.step(rom);
    // A second init must also clear what the first table left behind.
    lfo.init(rom, std::nullopt);
    lfo.step(rom);
    EXPECT_EQ(lfo.output, 0);
    EXPECT_EQ(lfo.speed, 0);
    EXPECT_FALSE(lfo.current);
}

// Speed 0 on a loop of one point goes back to the loop point for ever within one tick.
TEST(PitchLfo, ACurveThatNeverReachesAPointEndsTheTick) {
    TestDataRom data;
    data.put(table, {0, 5, 100, 0xFE});
    const SoundDataRom rom = data.rom();
    PitchLfo lfo;
    lfo.init(rom, table);
    lfo.step(rom);
    EXPECT_FALSE(lfo.current);
    EXPECT_EQ(lfo.output, 0);
}

TEST(PitchLfo, ASlowLoopOfOnePointStillAdvances) {
    TestDataRom data;
    data.put(table, {1, 1, 100, 0xFE, 0xFF});
    const SoundDataRom rom = data.rom();
    PitchLfo lfo;
    lfo.init(rom, table);
    // 255 passes round the loop until the phase carries onto the mark byte as a point.
    lfo.step(rom);
    EXPECT_FALSE(lfo.current);
    EXPECT_EQ(lfo.output, (0xFE - 100) * 256);
}

}  // namespace
