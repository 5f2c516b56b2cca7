#include "video/effect_color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct ColorCase {
    float r, g, b;
    uint32_t color;
};

constexpr ColorCase color_cases[] = {
    {1.0f, 1.0f, 1.0f, 0xFFFFFFFF},
    {0.5f, 0.5f, 0.5f, 0xFF7F7F7F},
    {0.0f, 0.0f, 0.0f, 0xFF000000},
    {1.0f, 0.5f, 0.0f, 0xFFFF7F00},
    // Truncated, not rounded: 0.999 x 255 = 254.7.
    {0.999f, 0.0f, 0.0f, 0xFFFE0000},
    // A channel above 255 spills into the next one up: green 510 = 0x1FE sets red's low bit.
    {0.0f, 2.0f, 0.0f, 0xFF01FE00},
    {0.0f, 0.0f, 1.5f, 0xFF00017E},
    // Red 256 lands in the alpha byte, which is already full.
    {256.0f / 255.0f, 0.0f, 0.0f, 0xFF000000},
    // The largest fade value, 0xFFFF / 256, in every channel.
    {255.99609375f, 255.99609375f, 255.99609375f, 0xFFFFFFFF},
};

TEST(EffectColor, CombinesTruncatedChannelProductsWithOr) {
    for (const ColorCase& entry : color_cases) {
        EXPECT_EQ(effect_color(entry.r, entry.g, entry.b), entry.color) << entry.r << " " << entry.g << " " << entry.b;
    }
}

struct FtolCase {
    float value;
    int32_t result;
};

constexpr int32_t indefinite = std::numeric_limits<int32_t>::min();

constexpr FtolCase ftol_cases[] = {
    {2.9f, 2},
    {-1.5f, -1},
    {-0.5f, 0},
    {2147483520.0f, 2147483520},
    {-2147483648.0f, indefinite},
    {2147483648.0f, indefinite},
    {3.0e9f, indefinite},
    {-3.0e9f, indefinite},
    {std::numeric_limits<float>::infinity(), indefinite},
    {std::numeric_limits<float>::quiet_NaN(), indefinite},
};

TEST(Ftol, TruncatesTowardZeroAndGivesTheIndefiniteValueOutOfRange) {
    for (const FtolCase& entry : ftol_cases) EXPECT_EQ(ftol(entry.value), entry.result) << entry.value;
}

}  // namespace
