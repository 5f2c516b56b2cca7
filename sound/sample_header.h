#pragma once

#include <cstdint>

#include "sound/sound_data_rom.h"

// An 18-byte sample header of the sound data ROM, as the channels use it: wave ROM addresses
// (bank x 65536 + low 16 bits) made to run in the sample's direction, and its flags.
//
// Header bytes: 0 fine pitch base, 1 coarse pitch base, 2 bank, 4 flags, 5 bit 0 a second invert
// flag, 6/8/10 start, end and loop (low 16 bits), 14 the reference and 16 the end of the
// alternative end.
struct SampleHeader {
    enum Flag : uint8_t {
        reverse = 0x01,
        loop = 0x02,
        no_interpolation = 0x04,
        compressed = 0x08,
        alternative_end = 0x20,
        invert_right = 0x80,
    };

    // Sample `number` of the sample table.
    static SampleHeader read(const SoundDataRom& rom, uint16_t number);

    bool has(Flag flag) const { return (flags & flag) != 0; }

    int start = 0;
    int end = 0;
    int loop_address = 0;
    uint8_t flags = 0;
    uint8_t coarse_base = 0;
    uint8_t fine_base = 0;
};
