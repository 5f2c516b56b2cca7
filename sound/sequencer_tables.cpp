/*
 * Both tables are computed once at static initialisation, truncated to integers, and pitch_for_sum
 * interpolates in the first, so it must not run before that.
 */
#include "sound/sequencer_tables.h"

#include <algorithm>
#include <cmath>

namespace {

std::array<int, 128> build_pitch_table() {
    constexpr double lowest = 40.316858400810794;
    constexpr double semitone = 1.0594630943592953;  // 2^(1/12)
    std::array<int, 128> table{};
    for (int i = 0; i < 128; ++i) table[i] = static_cast<int>(lowest * std::pow(semitone, i));
    return table;
}

std::array<uint8_t, 256> build_volume_table() {
    constexpr double decade_per_step = 0.007058823529411765;  // 1.8 / 255: 255 steps span 36 dB
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 255; ++i) table[i] = static_cast<uint8_t>(255 * std::pow(10.0, -decade_per_step * i));
    // The formula would still give 4 here, so silence has to be set.
    table[255] = 0;
    return table;
}

}  // namespace

const std::array<int, 128> pitch_table = build_pitch_table();
const std::array<uint8_t, 256> volume_table = build_volume_table();

int pitch_for_sum(int sum) {
    constexpr int highest_lower_entry = 126;
    const int semitone = std::clamp(sum >> 8, 0, highest_lower_entry);
    const int fraction = sum & 0xFF;
    const int low = pitch_table[semitone];
    // A sum of 0x180 lies halfway between entries 1 and 2, 42 and 45: 42 + (3 * 128 >> 8) = 43.
    return low + (((pitch_table[semitone + 1] - low) * fraction) >> 8);
}
