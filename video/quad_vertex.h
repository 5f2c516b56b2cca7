#pragma once

#include <array>
#include <cstdint>

// How the corners of a quad (a point-ROM model's or a display list's 2D quad) become pre-lit
// vertices: brightness to colours, texels to texture coordinates, and the texture cells covered.

// One corner as the point ROM or a display list gives it.
struct QuadCorner {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint32_t u = 0;  // texel column on a 4096-texel page
    uint32_t v = 0;  // texel row
    uint32_t brightness = 0;
};

struct VertexLight {
    uint32_t diffuse;
    uint32_t specular;
};

// Brightness 0-63 darkens the texture, 64 and above adds a white highlight up to almost full
// white at 255. Larger values are not clamped: their highlight spills into the higher channels.
constexpr VertexLight shaded_light(uint32_t brightness) {
    if (brightness < 64) return {brightness * 0x040404u, 0};
    return {0x00FFFFFFu, (brightness - 64) * 255 / 192 * 0x010101u};
}
inline constexpr VertexLight unshaded_light{0x00FFFFFFu, 0};

// The centre of a texel of a 4096-texel page, scaled for smaller pages.
constexpr float texture_coordinate(uint32_t texel, int texture_scale) {
    return (static_cast<float>(texel) + 0.5f) * static_cast<float>(texture_scale) / 4096.0f;
}

// The 16 x 16-texel cells of a page that a quad's texels touch, end bounds exclusive (and not
// yet capped to the page, which the texture store does).
struct CellRect {
    int first_row;
    int end_row;
    int first_column;
    int end_column;
};
CellRect covered_cells(const std::array<uint32_t, 4>& u, const std::array<uint32_t, 4>& v);
