#pragma once

#include <array>
#include <cstdint>

// One palette colour as the texture pages and the flat-coloured quads read it: the bytes blue,
// green, red, 0, which read as a little-endian word give the colour 0x00RRGGBB.
struct PaletteColor {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t unused = 0;

    constexpr uint32_t argb() const { return uint32_t{red} << 16 | uint32_t{green} << 8 | blue; }
    friend constexpr bool operator==(const PaletteColor&, const PaletteColor&) = default;
};
static_assert(sizeof(PaletteColor) == 4);

// 256 colours, and whether the page cells drawn with them must be encoded again.
struct Palette {
    static constexpr int entry_count = 256;

    std::array<PaletteColor, entry_count> entries{};
    bool dirty = true;
};
