#pragma once

#include <cstdint>

// Direct3D 7's viewport: a rectangle of the render target in pixels (y down) and the depth range
// that transformed geometry is mapped onto.
struct Viewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float min_z = 0.0f;
    float max_z = 1.0f;

    friend constexpr bool operator==(const Viewport&, const Viewport&) = default;
};
