#pragma once

#include <array>
#include <cstdint>

#include "video/palette.h"

// A palette seen through one palette mode: for every tile texel value the colour it shows, with
// its channels 16 bits apart in one word (blue in bits 0-15, green 16-31, red 32-47), so that the
// colours of a reduction's box add up in one sum without one channel running into the next.
class ModeColors {
public:
    ModeColors() = default;
    ModeColors(const Palette& palette, int palette_mode);

    uint64_t wide(uint8_t value) const { return colors[value]; }

    static constexpr uint64_t widen(const PaletteColor& color) {
        return uint64_t{color.blue} | uint64_t{color.green} << 16 | uint64_t{color.red} << 32;
    }
    // Each channel of a sum of widened colours, through `divide`.
    template <class Divide>
    static constexpr PaletteColor narrow(uint64_t sum, Divide divide) {
        return {divide(static_cast<uint32_t>(sum & 0xFFFF)), divide(static_cast<uint32_t>((sum >> 16) & 0xFFFF)),
                divide(static_cast<uint32_t>((sum >> 32) & 0xFFFF)), 0};
    }

private:
    std::array<uint64_t, Palette::entry_count> colors{};
};
