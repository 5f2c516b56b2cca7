/*
 * Steps a pan level through a byte table in the sound data. init() reads the two-byte header;
 * step() reads codes while the level stands at its target, then moves it once per tick. Levels are
 * pans times 256, which leaves room for fractions of a pan step.
 */
#include "sound/pan_envelope.h"

#include <algorithm>

namespace {

// The byte is signed: 0xC0 is -64 and gives level -16384.
int16_t level_of(uint8_t pan) { return static_cast<int16_t>(static_cast<int8_t>(pan) * 256); }

}  // namespace

void PanEnvelope::init(const SoundDataRom& rom, std::optional<uint32_t> address) {
    start = address;
    if (!address) {
        current.reset();
        return;
    }
    free_running = rom.byte(*address) == free_running_mark;
    level = target = level_of(rom.byte(*address + 1));
    current = SoundDataRom::advance(*address, 2);
}

void PanEnvelope::retrigger(const SoundDataRom& rom) {
    if (!free_running) restart(rom);
}

void PanEnvelope::step(const SoundDataRom& rom, float rate_factor) {
    if (!current) return;
    for (int codes = 0; level == target && current; ++codes) {
        if (codes == max_codes) {
            current.reset();
            break;
        }
        const uint8_t code = rom.byte(*current);
        const uint8_t pan = rom.byte(*current + 1);
        switch (code) {
        case end_code:
            current.reset();
            break;
        case skip_code:
            current = SoundDataRom::advance(*current, 1);
            break;
        case restart_code:
            // Restarting sets level and target equal, so the loop goes on reading within the same
            // tick.
            restart(rom);
            break;
        case 0x00:
        case 0xFF:
            level = level_of(pan);
            current = SoundDataRom::advance(*current, 2);
            break;
        default:
            // Code 0xF0 is -16, so a rate factor of 1.5 gives -96 per tick.
            rate = static_cast<int16_t>(
                static_cast<int>(static_cast<float>(static_cast<int8_t>(code) * 4) * rate_factor));
            target = level_of(pan);
            current = SoundDataRom::advance(*current, 2);
            break;
        }
    }
    // Stops at the target, also when the rate points away from it.
    if (rate > 0) level = static_cast<int16_t>(std::min(level + rate, int{target}));
    // The sum is an int, so it cannot wrap before the clamp.
    if (rate < 0) level = static_cast<int16_t>(std::max(level + rate, int{target}));
}
