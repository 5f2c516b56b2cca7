#pragma once

#include "platform/gfx/transformed_vertex.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

// Pixel checks on frames read back from a context, top row first.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;  // one past
    int bottom = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The smallest box holding every pixel of this colour, and how many there are.
struct ColorCoverage {
    PixelBox box;
    int count = 0;
};

// The same for the pixels inside `within` that pass `test`.
template <class Test>
ColorCoverage coverage(const QImage& frame, const PixelBox& within, Test test) {
    ColorCoverage result{{within.right, within.bottom, within.left, within.top}, 0};
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            if (!test(frame.pixel(x, y))) continue;
            ++result.count;
            result.box.left = std::min(result.box.left, x);
            result.box.top = std::min(result.box.top, y);
            result.box.right = std::max(result.box.right, x + 1);
            result.box.bottom = std::max(result.box.bottom, y + 1);
        }
    }
    return result;
}

inline ColorCoverage coverage(const QImage& frame, QRgb color) {
    return coverage(frame, {0, 0, frame.width(), frame.height()}, [color](QRgb pixel) { return pixel == color; });
}

inline TransformedVertex screen_vertex(float x, float y, float z, uint32_t color, uint32_t specular = 0) {
    return {x, y, z, 1.0f, color, specular, 0.0f, 0.0f};
}

inline std::array<TransformedVertex, 4> screen_quad(float x, float y, float width, float height, float z,
                                                    uint32_t color) {
    // Clockwise from the top left, the order a triangle fan needs to fill the rectangle.
    return {screen_vertex(x, y, z, color), screen_vertex(x + width, y, z, color),
            screen_vertex(x + width, y + height, z, color), screen_vertex(x, y + height, z, color)};
}
