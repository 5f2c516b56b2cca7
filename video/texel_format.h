#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/graphics_texture.h"
#include "video/palette.h"

// How the page encoder writes into a locked page texture: DXT1 blocks, or texels of 2, 3 or 4
// bytes whose channel places follow from the surface's masks.
struct TexelFormat {
    // None for a format the encoder cannot write: fewer than 16 bits or not whole bytes, a 16-bit channel mask that
    // is 0, wider than 8 bits or above bit 15, a wider format's mask that is 0 or lies past its
    // bytes, or rows shorter than the surface's width.
    static std::optional<TexelFormat> of(const SurfaceDescription& description);

    // Writes one uncompressed texel.
    void write(uint8_t* texel, const PaletteColor& color) const {
        if (bytes_per_pixel == 2) {
            const auto value = static_cast<uint16_t>(((color.blue >> blue_loss) << blue_shift) +
                                                     ((color.green >> green_loss) << green_shift) +
                                                     ((color.red >> red_loss) << red_shift));
            texel[0] = static_cast<uint8_t>(value);
            texel[1] = static_cast<uint8_t>(value >> 8);
            return;
        }
        texel[red_shift] = color.red;
        texel[green_shift] = color.green;
        texel[blue_shift] = color.blue;
    }

    bool is_dxt1 = false;
    // Bytes per texel row (uncompressed formats).
    int pitch = 0;
    int bytes_per_pixel = 0;
    // 16-bit formats: each channel's lowest bit; wider formats: its byte within the texel.
    int red_shift = 0;
    int green_shift = 0;
    int blue_shift = 0;
    // 16-bit formats: 8 minus the channel's width in bits.
    int red_loss = 0;
    int green_loss = 0;
    int blue_loss = 0;
};
