#pragma once

#include <cstdint>

// One 16 x 16 texel cell of a texture page: which CG tile it shows, turned how, in which palette.
struct TextureCell {
    // Attribute bits that turn the tile; bit 0 carries no drawing meaning.
    static constexpr uint8_t flip_vertical = 0x02;
    static constexpr uint8_t flip_horizontal = 0x04;
    static constexpr uint8_t swap_axes = 0x08;

    uint8_t attributes = 0;
    uint8_t palette = 1;
    uint8_t palette_mode = 0;
    uint16_t code = 0;
};
static_assert(sizeof(TextureCell) == 6);
