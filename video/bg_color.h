#pragma once

#include <cstdint>

// One entry of the text layer's palette, already through the gamma table.
struct BgColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    friend constexpr bool operator==(const BgColor&, const BgColor&) = default;
};
