#include <gtest/gtest.h>

#include <cmath>

#include "sound/sequencer_tables.h"

namespace {

TEST(SequencerTables, PitchTableRisesBySemitones) {
    EXPECT_EQ(pitch_table[0], 40);
    EXPECT_EQ(pitch_table[12], 80);
    EXPECT_EQ(pitch_table[72], 2580);
    EXPECT_EQ(pitch_table[127], static_cast<int>(40.316858400810794 * std::pow(1.0594630943592953, 127)));
    for (int i = 13; i < 128; ++i) EXPECT_NEAR(pitch_table[i] / double(pitch_table[i - 12]), 2.0, 0.05) << i;
}

TEST(SequencerTables, VolumeTableSpansThirtySixDecibelsThenSilence) {
    EXPECT_EQ(volume_table[0], 255);
    EXPECT_EQ(volume_table[85], 64);  // 12 dB down
    EXPECT_EQ(volume_table[254], 4);
    EXPECT_EQ(volume_table[255], 0);
    for (int i = 1; i < 256; ++i) EXPECT_LE(volume_table[i], volume_table[i - 1]) << i;
}

TEST(SequencerTables, PitchSumsInterpolateAndTheTopStaysInsideTheTable) {
    EXPECT_EQ(pitch_for_sum(72 * 256), pitch_table[72]);
    EXPECT_EQ(pitch_for_sum(72 * 256 + 128), pitch_table[72] + (pitch_table[73] - pitch_table[72]) / 2);
    EXPECT_EQ(pitch_for_sum(0), pitch_table[0]);
    // 0x7FFF >> 8 is 127, whose upper neighbour would lie past the table: entry 126 is used.
    EXPECT_EQ(pitch_for_sum(0x7FFF), pitch_table[126] + (((pitch_table[127] - pitch_table[126]) * 0xFF) >> 8));
    // Sums from the board's registers go past 16 bits; they too play from entry 126.
    EXPECT_EQ(pitch_for_sum(0x12345), pitch_table[126] + (((pitch_table[127] - pitch_table[126]) * 0x45) >> 8));
}

}  // namespace
