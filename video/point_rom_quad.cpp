/*
 * Recognises quad entries in point-ROM data and unpacks their bit fields. Flags come from the
 * front of the entry and corners from its end, so the entry's length decides where the corners
 * start.
 */
#include "video/point_rom_quad.h"

namespace {

constexpr uint32_t quad_mask = 0x7A248F;
constexpr uint32_t quad_marker = 0x0A2480;

constexpr uint32_t bits(uint32_t word, int low, int count) { return (word >> low) & ((1u << count) - 1); }

// Copies bit 23 through the top byte: 0xFFFFFF becomes -1.
constexpr int32_t signed_24(uint32_t word) { return static_cast<int32_t>(word << 8) >> 8; }

}  // namespace

bool PointRomQuad::is_quad(std::span<const uint32_t> data) {
    return data.size() >= corner_words && (data[0] & quad_mask) == quad_marker;
}

PointRomQuad PointRomQuad::parse(std::span<const uint32_t> data) {
    PointRomQuad quad{};
    quad.shaded = bits(data[0], 6, 1) != 0;
    quad.single_sided = bits(data[1], 5, 1) != 0;
    quad.palette = bits(data[2], 8, 7);
    quad.fog = bits(data[2], 15, 1) == 0;
    // At any other length both depth fields keep the zero from the initialisation.
    if (data.size() == prioritised_size) {
        quad.depth_priority = static_cast<int>(bits(data[3], 0, 21));
        quad.depth_class = static_cast<int>(bits(data[3], 21, 3));
    }
    const std::span<const uint32_t> tail = data.last(corner_words);
    quad.palette_mode = bits(tail[0], 12, 4);
    quad.texture_page = bits(tail[1], 12, 4);
    for (std::size_t k = 0; k < quad.corners.size(); ++k) {
        QuadCorner& corner = quad.corners[k];
        // Brightness shares tail words 0 to 3 with the texture coordinates of corners 0 and 1.
        corner.brightness = bits(tail[k], 16, 8);
        corner.u = bits(tail[2 * k], 0, 12);
        corner.v = bits(tail[2 * k + 1], 0, 12);
        corner.x = signed_24(tail[8 + 3 * k]);
        corner.y = signed_24(tail[9 + 3 * k]);
        corner.z = signed_24(tail[10 + 3 * k]);
    }
    return quad;
}
