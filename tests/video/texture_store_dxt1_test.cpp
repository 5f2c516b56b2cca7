#include "video/dxt1_encoder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Texels = std::array<PaletteColor, 16>;

constexpr PaletteColor rgb(uint8_t red, uint8_t green, uint8_t blue) { return {blue, green, red, 0}; }

constexpr PaletteColor black = rgb(0, 0, 0);
constexpr PaletteColor white = rgb(255, 255, 255);

Texels filled(PaletteColor color) {
    Texels texels;
    texels.fill(color);
    return texels;
}

TEST(Dxt1Encoder, Rgb565KeepsTheHighBitsOfEachChannel) {
    EXPECT_EQ(rgb565(white), 0xFFFF);
    EXPECT_EQ(rgb565(black), 0x0000);
    EXPECT_EQ(rgb565(rgb(200, 100, 50)), 0xCB26);
    EXPECT_EQ(rgb565(rgb(7, 3, 7)), 0x0000);
}

TEST(Dxt1Encoder, OneColourGivesTheColourAndNoSecondEndpoint) {
    EXPECT_EQ(encode_dxt1_block(filled(rgb(200, 100, 50))), (Dxt1Block{0x26, 0xCB, 0, 0, 0, 0, 0, 0}));
}

TEST(Dxt1Encoder, EndpointsOfOneCodeGiveOneColour) {
    Texels texels = filled(black);
    texels[5] = rgb(7, 3, 7);
    EXPECT_EQ(encode_dxt1_block(texels), (Dxt1Block{}));
    texels = filled(rgb(200, 100, 50));
    texels[3] = rgb(207, 103, 55);
    EXPECT_EQ(encode_dxt1_block(texels), (Dxt1Block{0x26, 0xCB, 0, 0, 0, 0, 0, 0}));
}

TEST(Dxt1Encoder, BlackAndWhiteTakeTheTwoEndpoints) {
    Texels texels = filled(black);
    // Row 0: white, black, white, black; row 2: all white; the others black.
    texels[0] = texels[2] = white;
    for (int x = 8; x < 12; ++x) texels[x] = white;
    EXPECT_EQ(encode_dxt1_block(texels), (Dxt1Block{0xFF, 0xFF, 0x00, 0x00, 0x44, 0x55, 0x00, 0x55}));
}

TEST(Dxt1Encoder, EndpointsAreExchangedWhenTheBrighterHasTheSmallerCode) {
    // Blue has the larger sum but the smaller code, so red becomes c0 (index 0) and blue c1.
    Texels texels = filled(rgb(200, 0, 0));
    texels[1] = rgb(0, 0, 255);
    EXPECT_EQ(encode_dxt1_block(texels), (Dxt1Block{0x00, 0xC8, 0x1F, 0x00, 0x04, 0x00, 0x00, 0x00}));
}

TEST(Dxt1Encoder, TheFirstOfEqualSumsIsTheEndpoint) {
    // Pure green comes first among the brightest; the red texel of the same sum is then measured
    // against green and black, and sits at t = 0.
    Texels texels = filled(black);
    texels[1] = rgb(0, 128, 0);
    texels[2] = rgb(128, 0, 0);
    const Dxt1Block block = encode_dxt1_block(texels);
    EXPECT_EQ(block[0] | block[1] << 8, rgb565(rgb(0, 128, 0)));
    EXPECT_EQ(block[2] | block[3] << 8, 0);
    EXPECT_EQ(block[4], 1 | 0 << 2 | 1 << 4 | 1 << 6);
}

// Black in texel 0 (c1), red (r, 0, 0) in texel 1 (c0), red (x, 0, 0) in texel 2, t = x / r in
// single precision as the encoder computes it; the remaining texels are black (index 1).
struct ProjectionCase {
    const char* what;
    uint8_t r;
    uint8_t x;
    uint8_t index;
};

TEST(Dxt1Encoder, ProjectionsChooseTheNearestOfFourColours) {
    const ProjectionCase cases[] = {
        {"at c1", 114, 0, 1},
        {"just below one sixth", 114, 18, 1},
        // 19/114 comes out as 0x3E2AAAAA, past the encoder's limit 0x3E2AAAA6 but below 1/6's float.
        {"one sixth in single precision", 114, 19, 3},
        {"a third", 114, 38, 3},
        // 11 x (1/484) is 0x3EFFFFFF, just below a half.
        {"just below a half", 22, 11, 3},
        {"a half", 16, 8, 2},
        {"two thirds", 114, 76, 2},
        {"just below five sixths", 114, 94, 2},
        // 10/12 is exactly the limit 0x3F555555.
        {"five sixths", 12, 10, 0},
        {"at c0", 114, 114, 0},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Texels texels = filled(black);
        texels[1] = rgb(c.r, 0, 0);
        texels[2] = rgb(c.x, 0, 0);
        const Dxt1Block block = encode_dxt1_block(texels);
        EXPECT_EQ(block[0] | block[1] << 8, rgb565(texels[1]));
        EXPECT_EQ(block[2] | block[3] << 8, 0);
        EXPECT_EQ(block[4], 1 | 0 << 2 | c.index << 4 | 1 << 6);
        EXPECT_EQ(block[5], 0x55);
    }
}

TEST(Dxt1Encoder, ProjectionUsesEveryChannel) {
    // From black to white, a texel of sum 3 x 128 lies past the middle, one of 3 x 127 before it.
    Texels texels = filled(black);
    texels[15] = white;
    texels[12] = rgb(128, 128, 128);
    texels[13] = rgb(127, 127, 127);
    texels[14] = rgb(255, 0, 0);  // t = 1/3
    const Dxt1Block block = encode_dxt1_block(texels);
    EXPECT_EQ(block[7], 2 | 3 << 2 | 3 << 4 | 0 << 6);
}

}  // namespace
