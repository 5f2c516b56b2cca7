#pragma once

#include <array>
#include <cstdint>

// Voice phase increments by semitone: a voice at entry i plays a semitone higher than at i - 1.
extern const std::array<int, 128> pitch_table;
// Output volumes by attenuation: 0 loudest (255), 254 about 36 dB down, 255 silent.
extern const std::array<uint8_t, 256> volume_table;

// The voice pitch for a pitch sum in 1/256 semitones, between the two table entries it falls
// between. The sum is clamped so that the upper entry stays inside the table: a sum of 127
// semitones or more plays from entry 126.
int pitch_for_sum(int sum);
