#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "sound/pcm_voice.h"
#include "sound/sample_decode_table.h"

// Voices while the mixer runs them through a block of output frames: each field of the voices
// in an array of its own, so that each part of a frame's work is one loop over all lanes that
// the compiler turns into vector code; only the wave ROM reads go lane by lane. The bank takes
// the voices' state when it is made and gives it back in `store`; nothing else may touch the
// voices in between.
template <int lane_count>
class VoiceBank {
public:
    VoiceBank(std::span<PcmVoice, lane_count> voices, int step);

    // Adds each sounding voice's output for the present frame to the sums.
    [[gnu::always_inline]] void output(int& sum_left, int& sum_right) const;
    // Moves every voice on by one output frame.
    [[gnu::always_inline]] void step();
    void store() const;

private:
    template <class T>
    using Lanes = std::array<T, lane_count>;

    // Masked into the wave ROM.
    int sample_at(int lane, int address) const {
        return (*decode[lane])[rom[lane][address & rom_mask[lane]]];
    }
    // The voices that passed their end in this step: through the loop, or they stop.
    void reach_ends();

    static int clamp16(int value) {
        constexpr int low = std::numeric_limits<int16_t>::min();
        constexpr int high = std::numeric_limits<int16_t>::max();
        return std::clamp(value, low, high);
    }

    std::span<PcmVoice, lane_count> voices;
    alignas(32) Lanes<int> current_sample{};
    alignas(32) Lanes<int> next_sample{};
    // The sample at `position`: what becomes the current sample when the voice moves.
    alignas(32) Lanes<int> here{};
    alignas(32) Lanes<int> position{};
    alignas(32) Lanes<int> fraction{};
    alignas(32) Lanes<int> increment{};
    alignas(32) Lanes<int> end{};
    alignas(32) Lanes<int> volume_left{};
    alignas(32) Lanes<int> volume_right{};
    alignas(32) Lanes<int> target_left{};
    alignas(32) Lanes<int> target_right{};
    // The fraction bits (of bits 12-15) that weigh the next sample.
    alignas(32) Lanes<int> weight_mask{};
    // All ones for a voice that runs backward, else 0.
    alignas(32) Lanes<int> backward{};
    // All ones for a voice that sounds, else 0.
    alignas(32) Lanes<int> active{};
    // Per step: whole samples moved, end reached, the sample at the new position.
    alignas(32) Lanes<int> whole{};
    alignas(32) Lanes<int> ended{};
    alignas(32) Lanes<int> fresh{};
    alignas(32) Lanes<int> address{};
    Lanes<uint8_t> loops{};
    Lanes<int> loop_address{};
    // The wave ROM of each voice, and the mask that keeps an address inside it.
    Lanes<const uint8_t*> rom{};
    alignas(32) Lanes<int> rom_mask{};
    Lanes<const std::array<int16_t, 256>*> decode{};
    // The lanes that sounded when the bank was made, which alone read the ROM as they step. A lane
    // that stops on the way keeps reading, unheard; an idle one never starts within a block.
    Lanes<int> reading{};
    int reading_count = 0;
};

template <int lane_count>
VoiceBank<lane_count>::VoiceBank(std::span<PcmVoice, lane_count> voices, int step) : voices(voices) {
    for (int i = 0; i < lane_count; ++i) {
        const PcmVoice& v = voices[i];
        rom[i] = v.sample_base.data();
        rom_mask[i] = static_cast<int>(v.sample_base.mask());
        decode[i] = &sample_value_table[v.compressed != 0];
        current_sample[i] = v.current_sample;
        next_sample[i] = v.next_sample;
        position[i] = v.position;
        here[i] = v.active ? sample_at(i, v.position) : 0;  // an idle lane's is never used
        fraction[i] = v.fraction;
        // A pitch of 0 moves as 1.
        increment[i] = ((v.pitch == 0 ? 1 : v.pitch) * step) >> 5;
        end[i] = v.end;
        volume_left[i] = v.current_volume_left;
        volume_right[i] = v.current_volume_right;
        target_left[i] = v.target_volume_left;
        target_right[i] = v.invert_right ? -v.target_volume_right : v.target_volume_right;
        // Weighing bits 12-15 of the fraction with the low 4 - s of them cleared is exactly
        // fraction >> (16 - s) in steps of 1/2^s.
        const int bits = std::clamp<int>(v.interpolation_bits, 0, 4);
        weight_mask[i] = 0xF & ~((1 << (4 - bits)) - 1);
        backward[i] = v.direction > 0 ? 0 : -1;
        active[i] = v.active ? -1 : 0;
        loops[i] = v.loop;
        loop_address[i] = v.loop_address;
        reading[reading_count] = i;
        reading_count += v.active != 0;
    }
}

// Inlined, so that the mixer's loop over a block is compiled for its caller's instruction set.
template <int lane_count>
inline void VoiceBank<lane_count>::output(int& sum_left, int& sum_right) const {
    int left = 0;
    int right = 0;
    for (int i = 0; i < lane_count; ++i) {
        // ((16 - g) x current + g x next) >> 4, with g in 16ths.
        const int weight = (fraction[i] >> 12) & weight_mask[i];
        const int value = current_sample[i] + (((next_sample[i] - current_sample[i]) * weight) >> 4);
        left += clamp16((value * volume_left[i]) >> 8) & active[i];
        right += clamp16((value * volume_right[i]) >> 8) & active[i];
    }
    sum_left += left;
    sum_right += right;
}

template <int lane_count>
inline void VoiceBank<lane_count>::step() {
    for (int i = 0; i < lane_count; ++i) {
        // Two volume units per output frame at most, so a new level never clicks.
        volume_left[i] += std::clamp(target_left[i] - volume_left[i], -2, 2);
        volume_right[i] += std::clamp(target_right[i] - volume_right[i], -2, 2);
        const int total = fraction[i] + increment[i];
        whole[i] = total >> 16;
        fraction[i] = total & 0xFFFF;
    }
    // A stopped voice stays where it is: a key-on sets position, samples and volumes afresh, so
    // moving it would change nothing but could walk it anywhere.
    int any_ended = 0;
    for (int i = 0; i < lane_count; ++i) {
        const int moved = position[i] + (((whole[i] ^ backward[i]) - backward[i]) & active[i]);
        const int past_end = (moved >= end[i]) ^ (backward[i] & 1);
        ended[i] = past_end & (whole[i] != 0) & active[i] & 1;
        position[i] = moved;
        any_ended |= ended[i];
    }
    // Every sounding lane reads, moved or not, masked into the ROM in a loop of its own; whether a
    // voice moved is close to random, so choosing costs less than branching. Lanes that were idle
    // when the block began read nothing: idle voices rest wherever they stopped, often at the same
    // place in 128 KB banks, where their reads would all compete for one set of cache lines.
    for (int i = 0; i < lane_count; ++i) address[i] = position[i] & rom_mask[i];
    const auto read = [this](int i) { fresh[i] = (*decode[i])[rom[i][static_cast<uint32_t>(address[i])]]; };
    // With every lane sounding, a loop of known length over all of them costs less than the list.
    if (reading_count == lane_count) {
        for (int i = 0; i < lane_count; ++i) read(i);
    } else {
        for (int n = 0; n < reading_count; ++n) read(reading[n]);
    }
    for (int i = 0; i < lane_count; ++i) {
        const int keep = -((whole[i] != 0) & active[i] & 1 & (ended[i] ^ 1));
        current_sample[i] ^= (here[i] ^ current_sample[i]) & keep;
        here[i] ^= (fresh[i] ^ here[i]) & keep;
        next_sample[i] ^= (fresh[i] ^ next_sample[i]) & keep;
    }
    if (any_ended) [[unlikely]] reach_ends();
}

template <int lane_count>
void VoiceBank<lane_count>::reach_ends() {
    for (int i = 0; i < lane_count; ++i) {
        if (!ended[i]) continue;
        current_sample[i] = here[i];
        if (!loops[i]) {
            active[i] = 0;
            continue;
        }
        // A loop that starts at its own end has no length to wrap in; the voice rests on it.
        const int length = end[i] - loop_address[i];
        position[i] = loop_address[i] + (length != 0 ? (position[i] - end[i]) % length : 0);
        here[i] = next_sample[i] = sample_at(i, position[i]);
    }
}

template <int lane_count>
void VoiceBank<lane_count>::store() const {
    for (int i = 0; i < lane_count; ++i) {
        PcmVoice& v = voices[i];
        v.current_sample = current_sample[i];
        v.next_sample = next_sample[i];
        v.position = position[i];
        v.fraction = fraction[i];
        v.current_volume_left = static_cast<int16_t>(volume_left[i]);
        v.current_volume_right = static_cast<int16_t>(volume_right[i]);
        v.active = active[i] != 0;
        if (v.pitch == 0) v.pitch = 1;
    }
}
