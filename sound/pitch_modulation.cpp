/*
 * Turns a running 16-bit phase into a triangle wave scaled by the stage's depth, for the channel's
 * pitch. Setup copies the stages from the ROM and rewinds; step gives output from the values
 * already loaded and only then counts down or loads the next stage. The first step after setup
 * therefore gives 0.
 */
#include "sound/pitch_modulation.h"

#include <algorithm>

void PitchModulation::setup(const SoundDataRom& rom, int index) {
    if (index == 0) {
        enabled = off;
    } else {
        const uint32_t entry =
            rom.table_address(SoundDataTable::modulations) + 8 * static_cast<uint32_t>(index - 1);
        // A nonzero first byte keeps the enabled state and stages of the previous setup, though
        // the counters below still restart.
        if (rom.byte(entry) == 0) {
            enabled = 0;
            for (int k = 0; k < stage_count; ++k) {
                stages[k].rate = rom.byte(entry + 2 + 2 * k);
                stages[k].depth = std::min<uint16_t>(rom.byte(entry + 3 + 2 * k), max_depth);
                stages[k].length = rom.byte(entry + 1);
            }
        }
    }
    stage = countdown = rate_from = rate_to = depth = length = 0;
    phase = 0;
}

void PitchModulation::step(float rate_factor) {
    if (enabled == off) {
        output = 0;
        return;
    }
    // A triangle over the phase: rising through quarters 3 and 0, falling through 1 and 2.
    const int quarter = phase >> 14;
    const int16_t wave = static_cast<int16_t>(quarter == 0 || quarter == 3 ? phase : -phase - 0x8000);
    // The wave peaks at 16384, so depth 16 reaches 256, one semitone.
    output = static_cast<int16_t>((wave * depth) >> 10);

    // The rate glides from this stage's to the next one's over the stage.
    const float progress =
        length == 0 ? 1.0f : static_cast<float>(length - countdown) / static_cast<float>(length);
    const int rate =
        static_cast<int>((1.0f - progress) * static_cast<float>(rate_from) + progress * static_cast<float>(rate_to));
    // Rate 64 at factor 1 adds 8192 per tick, a cycle of 8 ticks.
    increment = static_cast<int16_t>(static_cast<int>(static_cast<float>(rate * 128) * rate_factor));
    phase = static_cast<uint16_t>(phase + increment);

    if (countdown > 0) {
        --countdown;
        return;
    }
    // After the last stage the loaded depth and rate_to hold until the next setup.
    if (stage >= stage_count) return;
    const Stage& next = stages[stage];
    if (next.rate < unused && next.depth < unused) {
        length = countdown = next.length;
        rate_from = next.rate;
        const int following = stage + 1 < stage_count ? stages[stage + 1].rate : next.rate;
        rate_to = following >= unused ? rate_from : static_cast<uint8_t>(following);
        depth = static_cast<uint8_t>(next.depth);
    }
    ++stage;
}
