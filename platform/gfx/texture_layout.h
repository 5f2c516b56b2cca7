#pragma once

#include "platform/gfx/graphics_texture.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// DXT1 keeps 8 bytes for each block of 4 x 4 texels.
inline constexpr uint32_t dxt1_block_side = 4;
inline constexpr uint32_t dxt1_block_bytes = 8;

// How a texture's texels lie in host memory while it is locked, the same for every device: the
// pixel format given to the requested format, the bytes from one texel row to the next and the
// bytes of the whole surface.
struct TextureLayout {
    PixelFormat pixel_format;
    int32_t pitch = 0;
    std::size_t bytes = 0;

    // None for a format without a pixel format, or for a surface whose rows do not fit a pitch.
    static std::optional<TextureLayout> of(uint32_t width, uint32_t height, TextureFormat format);
    // The pixel format a device gives to a requested format; none for a format it cannot make.
    static std::optional<PixelFormat> pixel_format_of(TextureFormat format);
};

// The part of `rect` that a surface of `width` x `height` texels hands to its device: cut at the
// surface's edges, and for DXT1 widened to whole 4 x 4 blocks. Empty when nothing is left.
TexelRect rect_handed_over(const TexelRect& rect, uint32_t width, uint32_t height, bool dxt1);
