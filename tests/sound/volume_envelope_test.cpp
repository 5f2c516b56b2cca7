/*
 * Checks the volume envelope tick by tick against small data tables placed in a sound data image.
 * The level is an attenuation: 0 is full volume and 0xFFFF is silence. Data is read as pairs of
 * rate index and target byte, with 0xFE marking the sustain point and 0xFF the end. A key call
 * picks the segment to run, and only step moves the level.
 */
#include <gtest/gtest.h>

#include "test_data_rom.h"
#include "sound/envelope_rate_table.h"
#include "sound/volume_envelope.h"

namespace {

constexpr uint32_t table = 0x12000;

TEST(EnvelopeRateTable, SpotValues) {
    EXPECT_EQ(envelope_rate_table[0], 0);
    EXPECT_EQ(envelope_rate_table[15], 25);
    EXPECT_EQ(envelope_rate_table[64], 796);
    EXPECT_EQ(envelope_rate_table[100], 9900);
    EXPECT_EQ(envelope_rate_table[127], 65535);
    for (size_t i = 1; i < envelope_rate_table.size(); ++i) {
        EXPECT_GT(envelope_rate_table[i], envelope_rate_table[i - 1]);
    }
}

TEST(VolumeEnvelope, AttackHoldsAtTheSustainPointAndReleasesAfterIt) {
    TestDataRom data;
    // Falls at once to 0, holds at 0xFE, then after key-off rises to 255 * 257 = 0xFFFF at the
    // rate of index 64, up to the end mark.
    data.put(table, {127, 0, 0xFE, 64, 255, 0xFF});
    const SoundDataRom rom = data.rom();
    VolumeEnvelope envelope;
    envelope.start = table;
    envelope.key(rom, true);
    EXPECT_EQ(envelope.level, 0xFFFF);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 0);
    for (int i = 0; i < 10; ++i) envelope.step(rom);
    EXPECT_EQ(envelope.level, 0);
    EXPECT_EQ(envelope.rate, 0);

    envelope.key(rom, false);
    EXPECT_EQ(envelope.rate, 796);
    EXPECT_EQ(envelope.target, 0xFFFF);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 796);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 2 * 796);
    // At 796 a tick the whole range takes 83 ticks, so 100 more are enough, and the level must
    // stop at 0xFFFF without wrapping.
    for (int i = 0; i < 100; ++i) envelope.step(rom);
    EXPECT_EQ(envelope.level, 0xFFFF);
    EXPECT_FALSE(envelope.current);
}

TEST(VolumeEnvelope, WithoutDataANoteIsFullAtOnceAndSilentInOneTick) {
    const SoundDataRom rom;
    VolumeEnvelope envelope;
    envelope.key(rom, true);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 0);
    envelope.key(rom, false);
    EXPECT_EQ(envelope.rate, 65535);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 0xFFFF);
}

TEST(VolumeEnvelope, SegmentsRunInTurnAndLargeRateIndexesCountAs127) {
    TestDataRom data;
    // 0x90 is above 127 and so gets the rate of index 127. The second segment covers only 257
    // levels at 2 a tick, 129 ticks in all.
    data.put(table, {0x90, 0x80, 2, 0x7F, 0xFF});
    const SoundDataRom rom = data.rom();
    VolumeEnvelope envelope;
    envelope.start = table;
    envelope.key(rom, true);
    EXPECT_EQ(envelope.rate, 65535);
    EXPECT_EQ(envelope.target, 0x80 * 257);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 0x80 * 257);
    // The step that reaches a target also loads the next segment, which starts moving on the
    // following step.
    EXPECT_EQ(envelope.rate, 2);
    EXPECT_EQ(envelope.target, 0x7F * 257);
    envelope.step(rom);
    EXPECT_EQ(envelope.level, 0x80 * 257 - 2);
    for (int i = 0; i < 200; ++i) envelope.step(rom);
    // The end mark leaves the level where the last segment took it.
    EXPECT_EQ(envelope.level, 0x7F * 257);
    EXPECT_FALSE(envelope.current);
}

TEST(VolumeEnvelope, KeyOffCountsOnlyWhileKeyedOn) {
    const SoundDataRom rom;
    VolumeEnvelope envelope;
    envelope.release_index = 10;
    // Nothing has been keyed on yet, so this must not start a release.
    envelope.key(rom, false);
    EXPECT_EQ(envelope.rate, 0);
    envelope.key(rom, true);
    envelope.key(rom, false);
    EXPECT_EQ(envelope.rate, envelope_rate_table[10]);
    EXPECT_EQ(envelope.key_on, 0);
}

TEST(VolumeEnvelope, AnEndMarkBeforeTheSustainPointReleasesAtTheReleaseRate) {
    TestDataRom data;
    // The key-off scan meets 0xFF first, so the segment behind the later 0xFE is not used and
    // release_index sets the rate.
    data.put(table, {1, 0, 0xFF, 0xFE, 64, 255});
    const SoundDataRom rom = data.rom();
    VolumeEnvelope envelope;
    envelope.start = table;
    envelope.release_index = 20;
    envelope.key(rom, true);
    envelope.key(rom, false);
    EXPECT_FALSE(envelope.current);
    EXPECT_EQ(envelope.rate, envelope_rate_table[20]);
    EXPECT_EQ(envelope.target, 0xFFFF);
}

// Data without a sustain point or an end anywhere: the key-off scan would run forever through
// the masked ROM (or off the end of an unmasked one).
TEST(VolumeEnvelope, AKeyOffScanWithoutAnyMarkEnds) {
    TestDataRom data;
    data.fill(0x10);
    const SoundDataRom rom = data.rom();
    VolumeEnvelope envelope;
    // Sixteen bytes before the end of the image, so the scan also crosses the wrap to address 0.
    envelope.start = 0x7FFF0;
    envelope.key(rom, true);
    envelope.key(rom, false);
    EXPECT_FALSE(envelope.current);
    EXPECT_EQ(envelope.rate, 65535);
    EXPECT_EQ(envelope.target, 0xFFFF);
}

TEST(VolumeEnvelope, SegmentsAtTheEndOfTheRomContinueAtItsStart) {
    TestDataRom data;
    // put wraps as well: 127 lands on the last byte, 0x40 at address 0 and 0xFE at address 1,
    // where current must point once the pair is read.
    data.put(0x7FFFF, {127, 0x40, 0xFE});
    const SoundDataRom rom = data.rom();
    VolumeEnvelope envelope;
    envelope.start = 0x7FFFF;
    envelope.key(rom, true);
    EXPECT_EQ(envelope.target, 0x40 * 257);
    EXPECT_EQ(*envelope.current, 1u);
}

}  // namespace
