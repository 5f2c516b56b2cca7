#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The board's palette RAM as the renderer reads it, made up by a test or a benchmark: red,
// green and blue planes of 0x8000 bytes, with entry e of palette p at p x 256 + e of each.
class SyntheticPaletteRam {
public:
    static constexpr std::size_t plane_bytes = 0x8000;
    static constexpr int entries_per_palette = 256;

    SyntheticPaletteRam() : bytes(3 * plane_bytes) {}

    void set_color(int palette, int entry, uint8_t red, uint8_t green, uint8_t blue);

    std::vector<uint8_t> bytes;
};
