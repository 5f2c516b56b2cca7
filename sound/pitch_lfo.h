#pragma once

#include <cstdint>
#include <optional>

#include "sound/sound_data_rom.h"

// A channel's pitch curve: byte 0 is the speed, byte 1 the depth, then points (100 = centre)
// that the phase runs between. After a point, 0xFD brings a new speed and depth and sets the
// loop point there, 0xFE goes back to the loop point, 0xFF ends the curve.
// A default-constructed LFO is the channel's reset state.
struct PitchLfo {
    static constexpr uint8_t new_speed_mark = 0xFD;
    static constexpr uint8_t loop_mark = 0xFE;
    static constexpr uint8_t end_mark = 0xFF;
    // Steps through marks within one tick; a table that never reaches a point in this many
    // (speed 0 on a loop of one point) is stuck for good, so the curve ends where it is.
    static constexpr int max_repeats = 512;

    // Starts the curve at `address`; without one the LFO is off and all 0.
    void init(const SoundDataRom& rom, std::optional<uint32_t> address);
    void restart(const SoundDataRom& rom) { init(rom, start); }
    void step(const SoundDataRom& rom);

    std::optional<uint32_t> start;
    // The present point; none when the LFO is off or has ended.
    std::optional<uint32_t> current;
    uint32_t loop = 0;
    uint16_t phase = 0;
    uint16_t speed = 0;
    uint16_t depth = 0;
    int output = 0;
};
