/*
 * Walks curve points in the sound data ROM, one step per tick, blending neighbours by an 8-bit
 * phase and freezing output once the curve ends.
 */
#include "sound/pitch_lfo.h"

void PitchLfo::init(const SoundDataRom& rom, std::optional<uint32_t> address) {
    *this = PitchLfo{};
    if (!address) return;
    start = address;
    speed = rom.byte(*address);
    depth = rom.byte(*address + 1);
    current = loop = SoundDataRom::advance(*address, 2);
}

void PitchLfo::step(const SoundDataRom& rom) {
    if (!current) return;
    for (int repeat = 0; repeat < max_repeats; ++repeat) {
        const int sum = phase + speed;
        if (sum >= 256) current = SoundDataRom::advance(*current, 1);
        phase = static_cast<uint16_t>(sum & 0xFF);
        const int point = rom.byte(*current);
        const uint8_t following = rom.byte(*current + 1);
        // A mark moves current without giving output, so the next turn adds speed again within the
        // same tick.
        switch (following) {
        case new_speed_mark:
            speed = rom.byte(*current + 2);
            depth = rom.byte(*current + 3);
            current = loop = SoundDataRom::advance(*current, 4);
            break;
        case loop_mark:
            current = loop;
            break;
        case end_mark:
            output = (point - 100) * 256;
            current.reset();
            return;
        default:
            // Centre 100 is 25600 here: points 100 and 110 at phase 128 with depth 2 give 1280 * 2
            // = 2560.
            output = (point * (256 - phase) + following * phase - 25600) * depth;
            return;
        }
    }
    current.reset();
}
