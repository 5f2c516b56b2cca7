#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "video/palette.h"

// One DXT1 block: colours c0 and c1 (16-bit little-endian RGB565), then one index byte per texel
// row, texel x of the row in bits 2x and 2x + 1.
using Dxt1Block = std::array<uint8_t, 8>;

constexpr uint16_t rgb565(const PaletteColor& color) {
    return static_cast<uint16_t>((color.red & 0xF8) << 8 | (color.green & 0xFC) << 3 | color.blue >> 3);
}

// Encodes 4 x 4 texels given row by row in a single pass: the endpoints are the texels with the
// smallest and largest red + green + blue, and every texel takes the colour its projection onto
// the line between them falls nearest to. Always the four-colour form (c0 > c1), or one colour
// when both endpoints come out as the same RGB565 value.
Dxt1Block encode_dxt1_block(std::span<const PaletteColor, 16> texels);
