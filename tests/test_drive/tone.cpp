/*
 * Turns a raw recording into samples, and samples into the stretches that sound, each with its
 * length and pitch. An empty vector of samples gives no stretches.
 */
#include "tests/test_drive/tone.h"

#include <cstdlib>

#include "tests/support/file_bytes.h"

std::vector<int16_t> read_left_channel(const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = file_bytes(file);
    std::vector<int16_t> left;
    constexpr std::size_t frame_bytes = 4;
    // A last frame cut short is dropped: 10 bytes give two samples.
    for (std::size_t at = 0; at + frame_bytes <= bytes.size(); at += frame_bytes) {
        left.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    return left;
}

std::vector<SoundingStretch> sounding_stretches(const std::vector<int16_t>& samples, int rate, int threshold, int gap) {
    std::vector<SoundingStretch> stretches;
    std::size_t k = 0;
    while (k < samples.size()) {
        if (std::abs(samples[k]) <= threshold) {
            ++k;
            continue;
        }
        const std::size_t first = k;
        std::size_t last = k;
        int crossings = 0;
        // A loud sample sets `quiet` back to 0, so the dips of a wave around its zero crossings do
        // not end the stretch.
        for (std::size_t quiet = 0; k < samples.size() && quiet < static_cast<std::size_t>(gap); ++k) {
            quiet = std::abs(samples[k]) > threshold ? 0 : quiet + 1;
            if (quiet == 0) last = k;
            if (k > first && (samples[k - 1] < 0) != (samples[k] < 0)) ++crossings;
        }
        SoundingStretch stretch;
        stretch.seconds = static_cast<double>(last + 1 - first) / rate;
        // A cycle crosses zero twice: 880 crossings in one second give 440.
        stretch.frequency = crossings / 2.0 / stretch.seconds;
        stretches.push_back(stretch);
    }
    return stretches;
}
