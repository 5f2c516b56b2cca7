#pragma once

#include "platform/gfx/graphics_texture.h"
#include "video/bg_color.h"

#include <cstdint>
#include <optional>

// Where the channels of a palette colour go in one texel of the atlas. 16-bit formats: shifts
// are bit positions and losses are 8 minus each channel's bit width. Wider formats: shifts are
// byte indices within the texel, losses are unused.
struct BgTexelLayout {
    int bytes_per_pixel = 0;
    int red_shift = 0;
    int green_shift = 0;
    int blue_shift = 0;
    int alpha_shift = 0;
    int red_loss = 0;
    int green_loss = 0;
    int blue_loss = 0;
    int alpha_loss = 0;

    // Names the kind of format on the debug output; none for a format without alpha, or whose
    // texels are neither 16 bits nor 24 or 32.
    static std::optional<BgTexelLayout> of(const PixelFormat& format);

    // The texel's bytes as a little-endian word; only the low `bytes_per_pixel` bytes count.
    uint32_t pack(const BgColor& color) const;
};
