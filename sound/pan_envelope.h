#pragma once

#include <cstdint>
#include <optional>

#include "sound/sound_data_rom.h"

// A channel's stereo position over time. Byte 0 is 0xFF for an envelope that notes do not
// restart, byte 1 the initial pan, then 2-byte steps {code, pan}: 0x80 ends, 0x81 skips one
// byte, 0x82 starts over, 0x00 and 0xFF jump to the pan, any other code moves toward the pan at
// (signed code) x 4 per tick, scaled by the tempo.
// A default-constructed envelope is the channel's reset state.
struct PanEnvelope {
    static constexpr uint8_t free_running_mark = 0xFF;
    static constexpr uint8_t end_code = 0x80;
    static constexpr uint8_t skip_code = 0x81;
    static constexpr uint8_t restart_code = 0x82;
    // Steps read within one tick while the level stands at its target; data that goes on longer
    // (a table that starts over without ever moving) is stuck for good, so the envelope ends.
    static constexpr int max_codes = 256;

    // Starts the envelope at `address`; without one it stops (the level stays).
    void init(const SoundDataRom& rom, std::optional<uint32_t> address);
    void restart(const SoundDataRom& rom) { init(rom, start); }
    // At each note: restarts unless free running.
    void retrigger(const SoundDataRom& rom);
    // One tick; `rate_factor` is the channel's tempo / 64.
    void step(const SoundDataRom& rom, float rate_factor);

    // The pan: the high byte of the level.
    int8_t pan() const { return static_cast<int8_t>(level >> 8); }

    std::optional<uint32_t> start;
    std::optional<uint32_t> current;
    int16_t rate = 0;
    int16_t level = 0;
    int16_t target = 0;
    uint8_t free_running = 0;
};
