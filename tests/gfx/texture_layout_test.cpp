/*
 * Checks the pixel format, pitch and byte size that TextureLayout computes for a surface, and what
 * it refuses. A table of expected layouts for one 5 x 3 surface drives the first test, which also
 * holds MemoryTexture to the same pixel formats. The others cover large block-compressed pages and
 * the limit of the signed 32-bit pitch.
 */
#include "platform/gfx/memory_texture.h"
#include "platform/gfx/texture_layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct LayoutCase {
    TextureFormat format;
    PixelFormat pixel_format;
    // Rows are packed without padding: 5 texels of 3 bytes give 15, not 16. The block-compressed
    // format has 0 here.
    int32_t pitch;       // of a 5 x 3 surface
    std::size_t bytes;
};

constexpr LayoutCase layout_cases[] = {
    {TextureFormat::r8g8b8, {0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0}, 15, 45},
    {TextureFormat::a8r8g8b8, {0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, 20, 60},
    {TextureFormat::r5g6b5, {0, 16, 0xF800, 0x07E0, 0x001F, 0}, 10, 30},
    {TextureFormat::a4r4g4b4, {0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, 10, 30},
    // Two blocks across, one down: a part block still takes a whole one.
    {TextureFormat::dxt1, {four_cc_dxt1, 0, 0, 0, 0, 0}, 0, 16},
};

// Compares every byte of the two structs, unused fields included.
bool same(const PixelFormat& a, const PixelFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TextureLayout, GivesEachFormatItsPixelFormatPitchAndSize) {
    for (const LayoutCase& entry : layout_cases) {
        const std::optional<TextureLayout> layout = TextureLayout::of(5, 3, entry.format);
        // Ends the test before the dereferences below could meet an empty optional.
        ASSERT_TRUE(layout.has_value()) << static_cast<int>(entry.format);
        EXPECT_TRUE(same(layout->pixel_format, entry.pixel_format)) << static_cast<int>(entry.format);
        EXPECT_EQ(layout->pitch, entry.pitch) << static_cast<int>(entry.format);
        EXPECT_EQ(layout->bytes, entry.bytes) << static_cast<int>(entry.format);
        EXPECT_TRUE(same(*MemoryTexture::pixel_format_of(entry.format), entry.pixel_format));
    }
}

TEST(TextureLayout, Dxt1PageIsADenseArrayOfBlocks) {
    // 4096 / 4 = 1024 blocks each way, 8 bytes a block.
    EXPECT_EQ(TextureLayout::of(4096, 4096, TextureFormat::dxt1)->bytes, std::size_t{1024} * 1024 * 8);
    EXPECT_EQ(TextureLayout::of(2048, 2048, TextureFormat::dxt1)->bytes, std::size_t{512} * 512 * 8);
}

TEST(TextureLayout, RefusesUnknownFormatsAndRowsTooLongForAPitch) {
    EXPECT_FALSE(TextureLayout::of(4, 4, static_cast<TextureFormat>(3)).has_value());
    EXPECT_FALSE(MemoryTexture::pixel_format_of(static_cast<TextureFormat>(3)).has_value());
    // 2^29 texels of 4 bytes make a pitch of 2^31.
    EXPECT_FALSE(TextureLayout::of(1u << 29, 1, TextureFormat::a8r8g8b8).has_value());
    EXPECT_EQ(MemoryTexture::create(1u << 29, 1, TextureFormat::a8r8g8b8), nullptr);
    // The longest row that fits: (2^29 - 1) x 4 = 2^31 - 4. A height of 0 is accepted.
    EXPECT_EQ(TextureLayout::of((1u << 29) - 1, 0, TextureFormat::a8r8g8b8)->pitch, 0x7FFFFFFC);
}

}  // namespace
