#include "video/texel_format.h"

#include <array>
#include <bit>

namespace {

struct Channel {
    uint32_t mask;
    int& shift;
    int& loss;
};

// A 16-bit channel: its lowest bit and the run of one bits from there.
bool place_in_word(const Channel& channel) {
    if (channel.mask == 0 || channel.mask > 0xFFFF) return false;
    channel.shift = std::countr_zero(channel.mask);
    const int width = std::countr_one(channel.mask >> channel.shift);
    if (width > 8) return false;
    channel.loss = 8 - width;
    return true;
}

// A wider format's channel: the byte that holds its lowest bit.
bool place_in_bytes(const Channel& channel, int bytes_per_pixel) {
    if (channel.mask == 0) return false;
    channel.shift = std::countr_zero(channel.mask) / 8;
    return channel.shift < bytes_per_pixel;
}

}  // namespace

std::optional<TexelFormat> TexelFormat::of(const SurfaceDescription& description) {
    const PixelFormat& pixel = description.pixel_format;
    TexelFormat format;
    if (pixel.four_cc == four_cc_dxt1) {
        format.is_dxt1 = true;
        return format;
    }
    // Texels are whole bytes; a 16-bit one packs its channels into a word.
    if (pixel.bit_count < 16 || pixel.bit_count % 8 != 0) return std::nullopt;
    format.pitch = description.pitch;
    format.bytes_per_pixel = static_cast<int>(pixel.bit_count / 8);
    const std::array<Channel, 3> channels{{
        {pixel.red_mask, format.red_shift, format.red_loss},
        {pixel.green_mask, format.green_shift, format.green_loss},
        {pixel.blue_mask, format.blue_shift, format.blue_loss},
    }};
    for (const Channel& channel : channels) {
        const bool placed =
            pixel.bit_count == 16 ? place_in_word(channel) : place_in_bytes(channel, format.bytes_per_pixel);
        if (!placed) return std::nullopt;
    }
    if (int64_t{format.pitch} < int64_t{description.width} * format.bytes_per_pixel) return std::nullopt;
    return format;
}
