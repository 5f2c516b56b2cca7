#pragma once

#include <cstdint>
#include <vector>

#include "tests/gfx/gl_test_frame.h"

// What a window showed at one moment, top row first, one 0xRRGGBB value per pixel.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The pixels of a rectangle that pass a test: how many, and their centre.
struct PixelCount {
    int count = 0;
    double centre_x = 0;
    double centre_y = 0;
};

// A rectangle that lies in the screenshot (an empty one holds none).
inline bool holds(const Screenshot& shot, const PixelBox& rect) {
    return rect.left >= 0 && rect.top >= 0 && rect.right <= shot.width && rect.bottom <= shot.height;
}

template <class Test>
PixelCount count_pixels(const Screenshot& shot, const PixelBox& rect, Test test) {
    PixelCount result;
    if (!holds(shot, rect)) return result;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (!test(shot.at(x, y))) continue;
            ++result.count;
            result.centre_x += x;
            result.centre_y += y;
        }
    }
    if (result.count > 0) {
        result.centre_x /= result.count;
        result.centre_y /= result.count;
    }
    return result;
}

// Each channel within `tolerance` of the colour's.
inline bool near_colour(uint32_t pixel, uint32_t colour, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int difference = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
}
