#pragma once

#include <array>
#include <cstdint>

#include "sound/sound_data_rom.h"

// A channel's triangle vibrato whose speed and depth change over three stages. Its 8-byte
// entry in the modulation table: byte 0 must be 0 for the entry to load, byte 1 the length of
// each stage in ticks, bytes 2/3, 4/5 and 6/7 the rate and depth of stages 0, 1 and 2.
// A default-constructed modulation is the channel's reset state.
struct PitchModulation {
    static constexpr uint8_t off = 255;
    static constexpr int stage_count = 3;
    // A stage whose rate or depth is this or more is not loaded; such a rate is no glide target.
    static constexpr int unused = 127;
    static constexpr int max_depth = 16;

    struct Stage {
        uint16_t depth = 0;
        uint8_t length = 0;
        uint8_t rate = 0;
    };

    // At each note: entry `index` of the modulation table, 0 for none.
    void setup(const SoundDataRom& rom, int index);
    // One tick; `rate_factor` is the channel's tempo / 64.
    void step(float rate_factor);

    // Added to the channel's pitch sum, in 1/256 semitones.
    int16_t output = 0;
    uint16_t phase = 0;
    int16_t increment = 0;
    uint8_t enabled = 0;
    uint8_t rate_from = 0;
    uint8_t rate_to = 0;
    uint8_t depth = 0;
    uint8_t length = 0;
    uint8_t countdown = 0;
    uint8_t stage = 0;
    std::array<Stage, stage_count> stages{};
};
