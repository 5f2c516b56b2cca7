#include "tests/test_drive/tone.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

std::vector<int16_t> read_left_channel(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int16_t> left;
    constexpr std::size_t frame_bytes = 4;
    for (std::size_t at = 0; at + frame_bytes <= bytes.size(); at += frame_bytes) {
        const auto low = static_cast<uint8_t>(bytes[at]);
        const auto high = static_cast<uint8_t>(bytes[at + 1]);
        left.push_back(static_cast<int16_t>(low | high << 8));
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
        for (std::size_t quiet = 0; k < samples.size() && quiet < static_cast<std::size_t>(gap); ++k) {
            quiet = std::abs(samples[k]) > threshold ? 0 : quiet + 1;
            if (quiet == 0) last = k;
            if (k > first && (samples[k - 1] < 0) != (samples[k] < 0)) ++crossings;
        }
        SoundingStretch stretch;
        stretch.seconds = static_cast<double>(last + 1 - first) / rate;
        stretch.frequency = crossings / 2.0 / stretch.seconds;
        stretches.push_back(stretch);
    }
    return stretches;
}
