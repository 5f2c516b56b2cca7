/*
 * Packs three float channels into one opaque colour word, truncating each product first.
 */
#include "video/effect_color.h"

#include <limits>

int32_t ftol(float value) {
    constexpr float two_to_31 = 2147483648.0f;
    // Written so that NaN fails the test too.
    if (!(value >= -two_to_31 && value < two_to_31)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t effect_color(float r, float g, float b) {
    auto product = [](float channel) { return static_cast<uint32_t>(ftol(channel * 255.0f)); };
    // Green 1.5 gives 382 (0x17E), whose bit 8 lands in red's lowest bit.
    return 0xFF000000u | (product(r) << 16) | (product(g) << 8) | product(b);
}
