#include "sound/volume_envelope.h"

#include <algorithm>

#include "sound/envelope_rate_table.h"

namespace {

// Indexes above the table count as its last entry.
int rate_for(int index) { return envelope_rate_table[std::clamp(index, 0, 127)]; }

}  // namespace

void VolumeEnvelope::step(const SoundDataRom& rom) {
    if (rate == 0) return;
    level = level < target ? std::min(level + rate, target) : std::max(level - rate, target);
    if (level == target && current) load_segment(rom);
}

void VolumeEnvelope::load_segment(const SoundDataRom& rom) {
    const uint8_t code = rom.byte(*current);
    if (code == sustain_mark) {
        rate = 0;
    } else if (code == end_mark) {
        current.reset();
    } else {
        rate = rate_for(code);
        target = rom.byte(*current + 1) * 257;
        current = SoundDataRom::advance(*current, 2);
    }
}

uint32_t VolumeEnvelope::key(const SoundDataRom& rom, bool on, uint32_t scan_limit) {
    if (on) {
        current = start;
        level = silent;
        key_on = 1;
        if (!start) {
            rate = rate_for(attack_index);
            target = 0;
        }
        if (current) load_segment(rom);
        return 0;
    }
    if (!key_on) return 0;
    key_on = 0;
    uint32_t scanned = 0;
    if (current) {
        // Release from the segment after the sustain mark. The scan looks at each byte of the
        // ROM at most once, and at no more than it may: data without either mark in reach ends
        // the envelope instead of running on.
        const uint32_t limit = std::min(scan_limit, whole_rom);
        while (scanned < limit) {
            const uint8_t code = rom.byte(*current);
            ++scanned;
            if (code == end_mark) break;
            current = SoundDataRom::advance(*current, 1);
            if (code == sustain_mark) {
                load_segment(rom);
                return scanned;
            }
        }
        current.reset();
    }
    rate = rate_for(release_index);
    target = silent;
    return scanned;
}
