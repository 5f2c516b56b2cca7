#pragma once

#include <cstdint>

#include "sound/wave_rom.h"

// One of the mixer's 32 PCM voices: a 16.16 phase running over a sample of the wave ROM,
// forward or backward, with a loop or to a one-shot end, and a volume that ramps toward the
// sequencer's targets. The sequencer writes the fields directly; the mixer moves the voices
// (see VoiceBank).
struct PcmVoice {
    // Advances by one output frame; `step` is the mixer step for the output rate. The mixer
    // steps all its voices at once; this is the same for one voice.
    void step(int step);

    uint8_t active = 0;
    uint8_t loop = 0;
    // Samples are logarithmic codes (see sample_decode_table), else signed linear bytes.
    uint8_t compressed = 0;
    // The right target volume is negated.
    uint8_t invert_right = 0;
    // +1 forward; -1 (or 0) backward.
    int8_t direction = 1;
    // 4: linear interpolation in 16 steps between the two samples; 0: none. (The board has no
    // finer steps; values beyond 0..4 count as the nearer end.)
    int8_t interpolation_bits = 0;
    // Decoded samples at the previous and at the present position.
    int current_sample = 0;
    int next_sample = 0;
    int16_t target_volume_left = 256;
    int16_t target_volume_right = 256;
    int16_t current_volume_left = 0;
    int16_t current_volume_right = 0;
    // Wave ROM address of the present sample, and its 16-bit fraction.
    int position = 0;
    int fraction = 0;
    // Phase increment factor.
    int pitch = 1;
    WaveRom sample_base;
    // Wave ROM addresses; the end is exclusive.
    int start = 0;
    int end = 0;
    int loop_address = 0;
};
