#pragma once

#include <cstdint>
#include <optional>

#include "sound/sound_data_rom.h"

// A channel's attenuation over a note. The data is a list of 2-byte segments {rate index,
// target byte}, a rate byte 0xFE marking the sustain point and 0xFF the end; without data a
// note goes to full level at once and falls silent at the release rate.
// A default-constructed envelope is the channel's reset state.
struct VolumeEnvelope {
    static constexpr uint8_t sustain_mark = 0xFE;
    static constexpr uint8_t end_mark = 0xFF;
    static constexpr int silent = 0xFFFF;
    // Every byte of the ROM, once.
    static constexpr uint32_t whole_rom = SoundDataRom::address_mask + 1;

    void step(const SoundDataRom& rom);
    // Key on, or key off. A key off looks for the sustain point through at most `scan_limit`
    // bytes of data and gives the number it looked at (a key on gives 0).
    uint32_t key(const SoundDataRom& rom, bool on, uint32_t scan_limit = whole_rom);

    // Data ROM addresses of the envelope and of its next segment; none without an envelope.
    std::optional<uint32_t> start;
    std::optional<uint32_t> current;
    // 0 = full volume, 0xFFFF = silent.
    int level = 0;
    int rate = 0;
    int target = 0;
    uint8_t key_on = 0;
    int attack_index = 127;
    int release_index = 127;

private:
    // Reads the segment at `current`: holds on the sustain mark, ends on the end mark.
    void load_segment(const SoundDataRom& rom);
};
