/*
 * Checks how a pixel format's channel masks become a texel layout, and how that layout packs four
 * 8-bit channels into one texel value. The cases go through a helper that also captures stderr,
 * because the colour depth or the refusal is reported there. At 16 bits the shifts count bits and
 * the losses drop low bits, while with 32-bit colour the shifts count whole bytes.
 */
#include "video/bg_texel_layout.h"

#include "platform/gfx/memory_texture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::optional<BgTexelLayout> layout_of(const PixelFormat& format, std::string& output) {
    testing::internal::CaptureStderr();
    const std::optional<BgTexelLayout> layout = BgTexelLayout::of(format);
    output = testing::internal::GetCapturedStderr();
    return layout;
}

TEST(BgTexelLayout, FourByFourBitsTakeTheirMasksPlaces) {
    std::string output;
    const auto layout = layout_of(*MemoryTexture::pixel_format_of(TextureFormat::a4r4g4b4), output);
    ASSERT_TRUE(layout);
    EXPECT_EQ(output, "16bit color.\n");
    EXPECT_EQ(layout->bytes_per_pixel, 2);
    EXPECT_EQ((std::array{layout->red_shift, layout->green_shift, layout->blue_shift, layout->alpha_shift}),
              (std::array{8, 4, 0, 12}));
    EXPECT_EQ((std::array{layout->red_loss, layout->green_loss, layout->blue_loss, layout->alpha_loss}),
              (std::array{4, 4, 4, 4}));
    // Each channel drops its low 4 bits and moves to its shift: 0xA00 red, 0xC0 green, 0xE blue
    // and 0x9000 alpha, together 0x9ACE.
    EXPECT_EQ(layout->pack({0xAB, 0xCD, 0xEF, 0x9F}), 0x9ACEu);
}

TEST(BgTexelLayout, OneFiveFiveFiveLosesThreeBitsAndSevenOfAlpha) {
    std::string output;
    const auto layout = layout_of({0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}, output);
    ASSERT_TRUE(layout);
    EXPECT_EQ((std::array{layout->red_shift, layout->green_shift, layout->blue_shift, layout->alpha_shift}),
              (std::array{10, 5, 0, 15}));
    EXPECT_EQ((std::array{layout->red_loss, layout->green_loss, layout->blue_loss, layout->alpha_loss}),
              (std::array{3, 3, 3, 7}));
    // Red 0xFF becomes 0x1F << 10, green 0x08 becomes 1 << 5, blue 0x10 becomes 2 and alpha keeps
    // only its top bit, 1 << 15, which adds up to 0xFC22.
    EXPECT_EQ(layout->pack({0xFF, 0x08, 0x10, 0x80}), 0xFC22u);
}

TEST(BgTexelLayout, TrueColourPutsEachChannelInItsByte) {
    std::string output;
    const auto layout = layout_of(*MemoryTexture::pixel_format_of(TextureFormat::a8r8g8b8), output);
    ASSERT_TRUE(layout);
    EXPECT_EQ(output, "true color.\n");
    EXPECT_EQ(layout->bytes_per_pixel, 4);
    EXPECT_EQ((std::array{layout->red_shift, layout->green_shift, layout->blue_shift, layout->alpha_shift}),
              (std::array{2, 1, 0, 3}));
    EXPECT_EQ(layout->pack({0x12, 0x34, 0x56, 0x78}), 0x78123456u);
    // A8B8G8R8 as some drivers give it.
    const auto swapped = layout_of({0, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, output);
    ASSERT_TRUE(swapped);
    // Red's mask now covers the lowest byte, so 0x12 comes out last: the masks decide the order.
    EXPECT_EQ(swapped->pack({0x12, 0x34, 0x56, 0x78}), 0x78563412u);
}

TEST(BgTexelLayout, ChannelTheFormatLacksAddsNothing) {
    std::string output;
    const auto sixteen = layout_of({0, 16, 0, 0x00F0, 0x000F, 0xF000}, output);
    ASSERT_TRUE(sixteen);
    EXPECT_EQ(sixteen->pack({0xFF, 0x20, 0x30, 0x40}), 0x4023u);
    // A 24-bit texel with alpha but no red: nothing lands in the byte past the texel.
    const auto wide = layout_of({0, 24, 0, 0x00FF00, 0x0000FF, 0xFF0000}, output);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->bytes_per_pixel, 3);
    EXPECT_EQ(wide->pack({0xFF, 0x20, 0x30, 0x40}), 0x402030u);
}

struct RefusedCase {
    PixelFormat format;
    const char* output;
};

// The first two have no alpha bits and are refused without a message. The last three do have an
// alpha mask, so it is their width of 8, 64 or 20 bits that gets them refused, with a message.
const RefusedCase refused_cases[] = {
    {*MemoryTexture::pixel_format_of(TextureFormat::r5g6b5), ""},
    {*MemoryTexture::pixel_format_of(TextureFormat::r8g8b8), ""},
    {{0, 8, 0xE0, 0x1C, 0x03, 0x80}, "サポートしていないテクスチャ形式.\n"},
    {{0, 64, 0xFFFF, 0xFFFF0000, 0, 0xFFFF}, "サポートしていないテクスチャ形式.\n"},
    {{0, 20, 0xF00, 0xF0, 0xF, 0xF000}, "サポートしていないテクスチャ形式.\n"},
};

TEST(BgTexelLayout, RefusesFormatsWithoutAlphaOrOfOddWidth) {
    for (const RefusedCase& entry : refused_cases) {
        std::string output;
        EXPECT_FALSE(layout_of(entry.format, output)) << entry.format.bit_count;
        EXPECT_EQ(output, entry.output);
    }
}

}  // namespace
