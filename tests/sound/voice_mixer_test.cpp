#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "sound/voice_mixer.h"

namespace {

constexpr int rate = 48000;
constexpr int step_48k = 191;

// One sine cycle of `length` signed linear bytes at address 0 of a 64 KB wave ROM.
std::vector<uint8_t> sine_rom(int length) {
    std::vector<uint8_t> rom(0x10000);
    for (int i = 0; i < length; ++i) {
        const double phase = 2 * std::numbers::pi * i / length;
        rom[i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(127 * std::sin(phase))));
    }
    return rom;
}

void start_loop(PcmVoice& voice, const std::vector<uint8_t>& rom, int length, int pitch) {
    voice.sample_base = WaveRom(rom);
    voice.active = voice.loop = 1;
    voice.start = voice.position = voice.loop_address = 0;
    voice.end = length;
    voice.pitch = pitch;
    voice.target_volume_left = voice.target_volume_right = 255;
}

TEST(VoiceMixer, StartsAndResetsSilentAtUnity) {
    const std::vector<uint8_t> rom(0x100, 0x40);
    VoiceMixer mixer;
    EXPECT_EQ(mixer.volume_left, 256);
    EXPECT_EQ(mixer.volume_right, 256);
    for (const PcmVoice& voice : mixer.voices) {
        EXPECT_FALSE(voice.active);
        EXPECT_EQ(voice.direction, 1);
        EXPECT_EQ(voice.pitch, 1);
        EXPECT_EQ(voice.target_volume_left, 256);
        EXPECT_EQ(voice.current_volume_right, 0);
    }

    mixer.voices[3].sample_base = WaveRom(rom);
    mixer.voices[3].active = 1;
    mixer.voices[3].pitch = 77;
    mixer.volume_left = 12;
    mixer.mix_left = 99;
    mixer.reset();
    EXPECT_EQ(mixer.volume_left, 256);
    EXPECT_EQ(mixer.mix_left, 0);
    EXPECT_FALSE(mixer.voices[3].active);
    EXPECT_EQ(mixer.voices[3].pitch, 1);
    // The wave ROM stays with the voice.
    mixer.voices[3].active = 1;
    mixer.voices[3].end = 0x100;
    mixer.voices[3].pitch = 1 << 16;
    mixer.mix(32);
    EXPECT_EQ(mixer.voices[3].next_sample, 0x40 * 128);
}

struct PitchCase {
    int pitch;
    int interpolation_bits;
    int8_t direction;
};

constexpr PitchCase pitch_cases[] = {
    {6441, 4, 1},   // about 440 Hz
    {6441, 0, -1},  // the same, played backward without interpolation
    {40000, 4, 1},  // about 2.7 kHz
};

// A 64-sample sine looped at a known pitch crosses zero upward at the rate the phase increment
// gives, and peaks at the sample's level times the volume.
TEST(VoiceMixer, ASineVoiceSoundsAtItsPitchAndLevel) {
    constexpr int length = 64;
    const auto rom = sine_rom(length);
    for (const PitchCase& c : pitch_cases) {
        SCOPED_TRACE(c.pitch);
        VoiceMixer mixer;
        PcmVoice& voice = mixer.voices[17];
        start_loop(voice, rom, length, c.pitch);
        voice.interpolation_bits = static_cast<int8_t>(c.interpolation_bits);
        voice.direction = c.direction;
        if (c.direction < 0) {
            voice.start = voice.position = voice.loop_address = length - 1;
            voice.end = -1;
        }
        const double expected_hz = rate * double((c.pitch * step_48k) >> 5) / 65536.0 / length;

        // Past the volume ramp, a quarter of a second.
        std::vector<int> left(200);
        std::vector<int> right(200);
        mixer.mix(step_48k, left, right);
        left.resize(rate / 4);
        right.resize(rate / 4);
        mixer.mix(step_48k, left, right);
        EXPECT_EQ(left, right);
        // Rising zero crossings, placed between their two frames.
        std::vector<double> crossings;
        for (size_t i = 1; i < left.size(); ++i) {
            if (left[i - 1] < 0 && left[i] >= 0) {
                crossings.push_back(static_cast<double>(i - 1) - double(left[i - 1]) / (left[i] - left[i - 1]));
            }
        }
        ASSERT_GT(crossings.size(), 10u);
        const double measured_hz = rate * (crossings.size() - 1) / (crossings.back() - crossings.front());
        EXPECT_NEAR(measured_hz, expected_hz, expected_hz * 0.01);
        const int peak = *std::max_element(left.begin(), left.end());
        // 127 x 128, scaled by 255 / 256 and halved by the mixer.
        EXPECT_NEAR(peak, 8096, 8096 * 0.01);
    }
}

TEST(VoiceMixer, VoicesAddAtHalfLevelWithEachSideClamped) {
    // One constant loud sample per voice: code 0x7F (30208) and the linear byte 0x80 (-16384).
    const std::vector<uint8_t> loud(0x100, 0x7F);
    const std::vector<uint8_t> negative(0x100, 0x80);
    VoiceMixer mixer;
    auto hold = [](PcmVoice& voice, const std::vector<uint8_t>& rom, int left, int right) {
        voice.sample_base = WaveRom(rom);
        voice.active = 1;
        voice.end = 0x100;
        voice.current_sample = voice.next_sample = 0;
        voice.target_volume_left = voice.current_volume_left = static_cast<int16_t>(left);
        voice.target_volume_right = voice.current_volume_right = static_cast<int16_t>(right);
        voice.pitch = 1 << 16;
    };
    hold(mixer.voices[0], loud, 300, 128);
    mixer.voices[0].compressed = 1;
    hold(mixer.voices[31], negative, 3, 256);
    mixer.mix(32);  // loads the samples
    mixer.mix(32);
    // Left: min(30208 x 300 >> 8, 32767) + (-16384 x 3 >> 8) = 32767 - 192.
    EXPECT_EQ(mixer.mix_left, (32767 - 192) >> 1);
    // Right: 30208 x 128 >> 8 - 16384.
    EXPECT_EQ(mixer.mix_right, (15104 - 16384) >> 1);
    EXPECT_EQ(mixer.mix_right, -640);

    mixer.voices[0].active = 0;
    mixer.mix(32);
    EXPECT_EQ(mixer.mix_left, -96);
    mixer.voices[31].active = 0;
    mixer.mix(32);
    EXPECT_EQ(mixer.mix_left, 0);
    EXPECT_EQ(mixer.mix_right, 0);
}

struct InterpolationCase {
    int bits;
    int fraction;
    int value;
};

// Between the samples 1000 and 3000.
constexpr InterpolationCase interpolation_cases[] = {
    {4, 0x0000, 1000}, {4, 0x8000, 2000}, {4, 0x4FFF, 1500}, {4, 0xF000, 2875},
    {0, 0x8000, 1000}, {0, 0xFFFF, 1000}, {2, 0x4FFF, 1500}, {2, 0x7FFF, 1500},
};

TEST(VoiceMixer, InterpolatesInStepsOfTheFractionOrHoldsTheCurrentSample) {
    for (const InterpolationCase& c : interpolation_cases) {
        SCOPED_TRACE(c.fraction);
        VoiceMixer mixer;
        // Two equal voices at unity volume: their halved sum is one voice's value.
        for (const int index : {0, 9}) {
            PcmVoice& voice = mixer.voices[index];
            voice.active = 1;
            voice.end = 0x7FFFFFFF;
            voice.current_sample = 1000;
            voice.next_sample = 3000;
            voice.fraction = c.fraction;
            voice.interpolation_bits = static_cast<int8_t>(c.bits);
            voice.current_volume_left = voice.target_volume_left = 256;
        }
        mixer.mix(0);
        EXPECT_EQ(mixer.mix_left, c.value);
    }
}

TEST(VoiceMixer, AnInvertedRightSideSoundsInOppositePhase) {
    const std::vector<uint8_t> rom(0x100, 0x20);
    VoiceMixer mixer;
    PcmVoice& voice = mixer.voices[5];
    start_loop(voice, rom, 0x100, 1 << 16);
    voice.target_volume_left = voice.target_volume_right = 100;
    voice.invert_right = 1;
    for (int i = 0; i < 60; ++i) mixer.mix(32);
    // 4096 x 100 >> 8, halved
    EXPECT_EQ(mixer.mix_left, 800);
    EXPECT_EQ(mixer.mix_right, -800);
}

}  // namespace
