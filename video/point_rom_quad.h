#pragma once

#include "video/quad_vertex.h"

#include <array>
#include <cstdint>
#include <span>

// One quad entry of a point-ROM mesh with its fields unpacked. The entry's data words hold
// 24-bit values; its last 20 words describe the four corners.
struct PointRomQuad {
    static constexpr std::size_t corner_words = 20;
    // The size of an entry that carries a depth-priority word.
    static constexpr std::size_t prioritised_size = 24;

    // The entry's first word marks a quad, and it is long enough to hold the corners (a shorter
    // one would place them before the entry, so it is not taken for a quad).
    static bool is_quad(std::span<const uint32_t> data);
    // `data` must pass is_quad.
    static PointRomQuad parse(std::span<const uint32_t> data);

    // Flat-coloured: no texture, the colour is a palette entry.
    bool flat() const { return palette_mode == 1 && texture_page == 0; }

    bool shaded;
    bool single_sided;
    bool fog;
    uint32_t palette;  // 7 bits
    uint32_t palette_mode;  // 4 bits
    uint32_t texture_page;  // 4 bits
    int depth_priority;  // 21 bits
    int depth_class;  // 3 bits
    std::array<QuadCorner, 4> corners;  // u and v 12 bits, brightness 8 bits
};
