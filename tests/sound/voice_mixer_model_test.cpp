/*
 * Compares the mixer with a plain model of its voices, over 300 ticks of random changes. At each
 * tick the mixer's voices are altered and copied into the model, then both produce the same number
 * of frames with the same step. Every output frame must match exactly, and so must the voice state
 * left at the end of the tick, which catches errors that have not become audible yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "sound/sample_decode_table.h"
#include "sound/voice_mixer.h"

namespace {

// The voice and the mix written out plainly, one voice and one frame at a time, as the
// reference for the mixer's lane-parallel form.
struct ModelVoice {
    PcmVoice v;
    // Not owned. The size must be a power of two, because size - 1 serves as the address mask.
    const std::vector<uint8_t>* rom;

    // Masking makes addresses wrap at both ends: in a 64 KB ROM, -1 reads byte 0xFFFF. Linear
    // bytes are signed, so 0x80 becomes -128 * 128 = -16384.
    int sample_at(int address) const {
        const uint8_t byte = (*rom)[static_cast<uint32_t>(address) & (rom->size() - 1)];
        return v.compressed ? sample_decode_table[byte] : static_cast<int8_t>(byte) * 128;
    }

    int output_left() const { return scaled(v.current_volume_left); }
    int output_right() const { return scaled(v.current_volume_right); }

    int scaled(int volume) const {
        if (!v.active) return 0;
        const int s = v.interpolation_bits;
        // Only the top s bits of the fraction count. With s = 4 and fraction 0x8000, g is 8 and
        // the two samples are averaged; with s = 0, g is 0 and the current sample is held.
        const int g = v.fraction >> (16 - s);
        const int value = (((1 << s) - g) * v.current_sample + g * v.next_sample) >> s;
        return std::clamp((value * volume) >> 8, -32768, 32767);
    }

    // Moves by at most 2 a frame and lands exactly on the target: 0 to 255 takes 127 steps of 2
    // and one of 1.
    static void ramp(int16_t& current, int target) {
        current = static_cast<int16_t>(current + std::clamp(target - current, -2, 2));
    }

    void step(int step) {
        ramp(v.current_volume_left, v.target_volume_left);
        ramp(v.current_volume_right, v.invert_right ? -v.target_volume_right : v.target_volume_right);
        // Stored back, not just used for the sum, since the test compares the pitch as well. This,
        // the ramps and the fraction also run for an inactive voice.
        if (v.pitch == 0) v.pitch = 1;
        // The fraction is 16 bits below the sample position. Pitch 40000 at step 191 adds 238750:
        // 3 whole samples, with 42142 left over.
        v.fraction += (v.pitch * step) >> 5;
        const int w = v.fraction >> 16;
        if (w == 0) return;
        v.fraction &= 0xFFFF;
        if (!v.active) return;
        // Read before the position moves, so the two samples lie w apart and not always next to
        // each other.
        v.current_sample = sample_at(v.position);
        const bool forward = v.direction > 0;
        v.position += forward ? w : -w;
        // Going forward, end is exclusive; going backward, the sample at end is still played.
        if (forward ? v.position >= v.end : v.position < v.end) {
            if (!v.loop) {
                v.active = 0;
                return;
            }
            const int length = v.end - v.loop_address;
            // The overshoot carries into the loop. Forward with loop 100 and end 110, position 113
            // becomes 103. Backward with loop 110 and end 100, both operands of % are negative and
            // 97 becomes 107. An empty loop would divide by zero, so it stays on the loop address.
            v.position = v.loop_address + (length ? (v.position - v.end) % length : 0);
        }
        v.next_sample = sample_at(v.position);
    }
};

// What the sequencer might do to a voice at a tick: new targets and pitch, now and then a key-on
// of a random sample, or a key-off.
void change(PcmVoice& voice, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    voice.target_volume_left = static_cast<int16_t>(pick(0, 300));
    voice.target_volume_right = static_cast<int16_t>(pick(0, 300));
    voice.pitch = pick(0, 3) == 0 ? pick(0, 3) : pick(100, 65535);
    // One voice in ten is keyed off and two in ten are keyed on; the rest play on with new targets
    // and pitch.
    const int what = pick(0, 9);
    if (what == 0) {
        voice.active = 0;
        voice.current_sample = voice.next_sample = 0;
    } else if (what <= 2) {
        voice.active = 1;
        voice.loop = pick(0, 1);
        voice.compressed = pick(0, 1);
        voice.invert_right = pick(0, 1);
        voice.interpolation_bits = pick(0, 1) ? 4 : 0;
        // Starts range from below address 0 to beyond the 64 KB ROM, so that address wrapping is
        // exercised.
        voice.start = pick(-0x100, 0x1FF00);
        const int length = pick(1, 600);
        const bool forward = pick(0, 3) != 0;
        // Gives 0 as well as -1, and the model treats both as backward.
        voice.direction = forward ? 1 : static_cast<int8_t>(-pick(0, 1));
        voice.end = forward ? voice.start + length : voice.start - length;
        voice.loop_address = forward ? voice.start + pick(0, length) : voice.start - pick(0, length);
        voice.position = voice.start + (forward ? pick(0, 8) : -pick(0, 8));
        voice.fraction = 0;
        voice.current_sample = voice.next_sample = 0;
        voice.current_volume_left = voice.current_volume_right = 0;
    }
}

TEST(VoiceMixerModel, BlocksOfAnyLengthMixAsTheVoicesPlayOneByOne) {
    std::vector<uint8_t> rom(0x10000);
    std::mt19937 random(7);
    for (uint8_t& b : rom) b = static_cast<uint8_t>(random());

    VoiceMixer mixer;
    std::array<ModelVoice, VoiceMixer::voice_count> model{};
    for (int i = 0; i < VoiceMixer::voice_count; ++i) {
        mixer.voices[i].sample_base = WaveRom(rom);
        model[i].rom = &rom;
    }
    for (int tick = 0; tick < 300; ++tick) {
        for (int i = 0; i < VoiceMixer::voice_count; ++i) {
            change(mixer.voices[i], random);
            model[i].v = mixer.voices[i];
        }
        const int step = std::uniform_int_distribution<int>(0, 1300)(random);
        const size_t frames = std::uniform_int_distribution<size_t>(1, 150)(random);
        std::vector<int> left(frames);
        std::vector<int> right(frames);
        // Every third tick goes through the single-frame call, the others through the block call,
        // and both must agree with the model.
        if (tick % 3 == 0) {
            for (size_t k = 0; k < frames; ++k) {
                mixer.mix(step);
                left[k] = mixer.mix_left;
                right[k] = mixer.mix_right;
            }
        } else {
            mixer.mix(step, left, right);
        }
        for (size_t k = 0; k < frames; ++k) {
            int sum_left = 0;
            int sum_right = 0;
            for (ModelVoice& voice : model) {
                // Outputs are taken before the step, so a frame sounds the state from before its
                // own advance.
                sum_left += voice.output_left();
                sum_right += voice.output_right();
                voice.step(step);
            }
            ASSERT_EQ(left[k], sum_left >> 1) << "tick " << tick << " frame " << k;
            ASSERT_EQ(right[k], sum_right >> 1) << "tick " << tick << " frame " << k;
        }
        for (int i = 0; i < VoiceMixer::voice_count; ++i) {
            const PcmVoice& a = mixer.voices[i];
            const PcmVoice& b = model[i].v;
            SCOPED_TRACE(i);
            ASSERT_EQ(a.active, b.active);
            ASSERT_EQ(a.position, b.position);
            ASSERT_EQ(a.fraction, b.fraction);
            ASSERT_EQ(a.current_sample, b.current_sample);
            ASSERT_EQ(a.next_sample, b.next_sample);
            ASSERT_EQ(a.current_volume_left, b.current_volume_left);
            ASSERT_EQ(a.current_volume_right, b.current_volume_right);
            ASSERT_EQ(a.pitch, b.pitch);
        }
        EXPECT_EQ(mixer.mix_left, left.back());
    }
}

}  // namespace
