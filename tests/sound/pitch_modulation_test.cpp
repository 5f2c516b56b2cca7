/*
 * Runs PitchModulation on hand-made table entries and on fixed phases. setup() picks an 8-byte
 * entry by an index that counts from 1, and step() then moves through three stages of rate and
 * depth while a phase runs round a triangle wave. The factor given to step() scales how far the
 * phase moves in a tick. The triangle test bypasses setup() and sets the stage fields directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "test_data_rom.h"
#include "sound/pitch_modulation.h"

namespace {

constexpr uint32_t modulation_table = 0x15000;

// A data ROM whose modulation table (header word 5) lies at 0x15000.
TestDataRom with_modulations() {
    TestDataRom data;
    data.put(0x1000A, {0x00, 0x50});
    return data;
}

std::vector<int> outputs(PitchModulation& modulation, float rate_factor, int ticks) {
    std::vector<int> result;
    for (int i = 0; i < ticks; ++i) {
        modulation.step(rate_factor);
        result.push_back(modulation.output);
    }
    return result;
}

TEST(PitchModulation, StagesGlideFromRateToRateAndSetTheDepth) {
    TestDataRom data = with_modulations();
    // Entry 2: stages of 2 ticks; rates 10 then 20 at depths 4 and 8, stage 2 unused.
    data.put(modulation_table + 8, {0, 2, 10, 4, 20, 8, 127, 0});
    const SoundDataRom rom = data.rom();
    PitchModulation modulation;
    modulation.setup(rom, 2);
    EXPECT_EQ(modulation.enabled, 0);
    // At depth 4 the output is phase / 256: 1280 gives 5, and 1920 more at the midway rate of 15
    // gives 12. At depth 8 it is phase / 128, so rate 20 adds 20 a tick until 145 folds back at
    // the peak of 128 to 111.
    EXPECT_EQ(outputs(modulation, 1.0f, 10), (std::vector<int>{0, 0, 5, 12, 45, 65, 85, 105, 125, 111}));
    EXPECT_EQ(modulation.stage, 3);
    EXPECT_EQ(modulation.rate_from, 20);
    EXPECT_EQ(modulation.rate_to, 20);
}

TEST(PitchModulation, TheTriangleSpansPlusAndMinusOneSemitoneAtFullDepth) {
    PitchModulation modulation;
    modulation.depth = 16;
    modulation.stage = 3;
    modulation.countdown = 1;
    struct Point {
        uint16_t phase;
        int output;
    };
    // The output is phase / 64 up to the peak at 0x4000. Fractions round down, so 0x7FFF gives 0
    // but 0xFFFF gives -1.
    for (const Point p : {Point{0, 0}, Point{0x2000, 128}, Point{0x4000, 256}, Point{0x7FFF, 0},
                          Point{0x8000, 0}, Point{0xC000, -256}, Point{0xE000, -128}, Point{0xFFFF, -1}}) {
        SCOPED_TRACE(p.phase);
        modulation.phase = p.phase;
        // A factor of 0 keeps the phase where the test put it.
        modulation.step(0.0f);
        EXPECT_EQ(modulation.output, p.output);
    }
}

TEST(PitchModulation, DepthsAboveSixteenCountAsSixteenAndTheTempoScalesTheRate) {
    TestDataRom data = with_modulations();
    data.put(modulation_table, {0, 0, 100, 200, 100, 200, 100, 200});
    const SoundDataRom rom = data.rom();
    PitchModulation modulation;
    modulation.setup(rom, 1);
    EXPECT_EQ(modulation.stages[0].depth, 16);
    EXPECT_EQ(modulation.stages[2].rate, 100);
    modulation.step(0.5f);
    modulation.step(0.5f);
    // 100 x 128 x 0.5 per tick
    EXPECT_EQ(modulation.increment, 6400);
    // After two ticks the phase has moved by one increment, not two.
    EXPECT_EQ(modulation.phase, 6400);
}

TEST(PitchModulation, IndexZeroTurnsItOffAndAnEntryNotStartingWithZeroDoesNotLoad) {
    TestDataRom data = with_modulations();
    data.put(modulation_table, {0, 2, 10, 4, 20, 8, 30, 12});
    data.put(modulation_table + 8, {1, 9, 99, 9, 99, 9, 99, 9});
    const SoundDataRom rom = data.rom();
    PitchModulation modulation;
    modulation.setup(rom, 1);
    for (int i = 0; i < 5; ++i) modulation.step(1.0f);
    EXPECT_NE(modulation.output, 0);

    modulation.setup(rom, 2);
    // 0 means running here. The refused entry leaves the stages of entry 1 in place, while the
    // phase still starts over.
    EXPECT_EQ(modulation.enabled, 0);
    EXPECT_EQ(modulation.stages[0].rate, 10);
    EXPECT_EQ(modulation.phase, 0);

    modulation.setup(rom, 0);
    EXPECT_EQ(modulation.enabled, PitchModulation::off);
    modulation.step(1.0f);
    EXPECT_EQ(modulation.output, 0);
    EXPECT_EQ(modulation.phase, 0);
}

}  // namespace
