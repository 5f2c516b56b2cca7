#include "video/bg_texel_layout.h"

#include "platform/debug_output.h"

#include <algorithm>
#include <bit>

namespace {

struct ChannelPlace {
    int shift;
    int loss;
};

// In a 16-bit texel, a channel the format lacks sits at bit 0 and loses all 8 bits: it adds nothing.
ChannelPlace place_of(uint32_t mask) {
    if (mask == 0) return {0, 8};
    const int shift = std::countr_zero(mask);
    return {shift, std::max(0, 8 - std::countr_one(mask >> shift))};
}

// A channel the format lacks goes past the last byte of every texel packed here.
int byte_index_of(uint32_t mask) { return mask == 0 ? 4 : std::countr_zero(mask) / 8; }

// Past the texel's bytes a channel is dropped: nothing may land in the neighbouring texel.
uint32_t byte_at(uint8_t value, int index, int bytes_per_pixel) {
    return index < bytes_per_pixel ? uint32_t{value} << (8 * index) : 0;
}

}  // namespace

std::optional<BgTexelLayout> BgTexelLayout::of(const PixelFormat& format) {
    if (format.alpha_mask == 0) return std::nullopt;
    if (format.bit_count == 16) {
        const ChannelPlace red = place_of(format.red_mask);
        const ChannelPlace green = place_of(format.green_mask);
        const ChannelPlace blue = place_of(format.blue_mask);
        const ChannelPlace alpha = place_of(format.alpha_mask);
        debug_output("16bit color.\n");
        return BgTexelLayout{2, red.shift, green.shift, blue.shift, alpha.shift,
                             red.loss, green.loss, blue.loss, alpha.loss};
    }
    // Wider texels: whole bytes, at most a 32-bit word, which is all that is packed here.
    if (format.bit_count == 24 || format.bit_count == 32) {
        debug_output("true color.\n");
        return BgTexelLayout{static_cast<int>(format.bit_count / 8), byte_index_of(format.red_mask),
                             byte_index_of(format.green_mask), byte_index_of(format.blue_mask),
                             byte_index_of(format.alpha_mask), 0, 0, 0, 0};
    }
    debug_output("サポートしていないテクスチャ形式.\n");
    return std::nullopt;
}

uint32_t BgTexelLayout::pack(const BgColor& color) const {
    if (bytes_per_pixel == 2) {
        return ((uint32_t{color.alpha} >> alpha_loss) << alpha_shift) +
               ((uint32_t{color.blue} >> blue_loss) << blue_shift) +
               ((uint32_t{color.green} >> green_loss) << green_shift) +
               ((uint32_t{color.red} >> red_loss) << red_shift);
    }
    return byte_at(color.alpha, alpha_shift, bytes_per_pixel) | byte_at(color.blue, blue_shift, bytes_per_pixel) |
           byte_at(color.green, green_shift, bytes_per_pixel) | byte_at(color.red, red_shift, bytes_per_pixel);
}
