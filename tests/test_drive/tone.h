#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// What sounded in a recording of 16-bit stereo PCM: the stretches where the left channel is
// not silent, with their lengths and their pitch.
struct SoundingStretch {
    double seconds = 0;
    // From the zero crossings: a pure tone's frequency.
    double frequency = 0;
};

// The left channel of a raw little-endian 16-bit stereo file; empty when it cannot be read.
std::vector<int16_t> read_left_channel(const std::filesystem::path& file);
// In order; a stretch ends where the signal stays within +-`threshold` for `gap` samples.
std::vector<SoundingStretch> sounding_stretches(const std::vector<int16_t>& samples, int rate, int threshold = 500,
                                                int gap = 400);
