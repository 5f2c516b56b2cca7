/*
 * Checks the arithmetic behind texture memory: pixel format, row pitch and byte size for each
 * format, the sizes that must be refused, and the cutting of changed rectangles to the surface.
 * The tables hold results worked out by hand, and the memory texture is asked as well so that it
 * stays in step with the layout.
 */
#include "platform/gfx/memory_texture.h"
#include "platform/gfx/texture_layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct LayoutCase {
    TextureFormat format;
    PixelFormat pixel_format;
    int32_t pitch;       // of a 5 x 3 surface
    std::size_t bytes;
};

// The pitch is 5 texels times 3, 4 or 2 bytes, and the size is 3 such rows. DXT1 has no pitch, and
// its 2 x 1 blocks of 8 bytes make 16.
constexpr LayoutCase layout_cases[] = {
    {TextureFormat::r8g8b8, {0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0}, 15, 45},
    {TextureFormat::a8r8g8b8, {0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, 20, 60},
    {TextureFormat::r5g6b5, {0, 16, 0xF800, 0x07E0, 0x001F, 0}, 10, 30},
    {TextureFormat::a4r4g4b4, {0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, 10, 30},
    // Two blocks across, one down: a part block still takes a whole one.
    {TextureFormat::dxt1, {four_cc_dxt1, 0, 0, 0, 0, 0}, 0, 16},
};

// Compares raw bytes, so it relies on PixelFormat having no padding; padding could make equal
// values compare as different.
bool same(const PixelFormat& a, const PixelFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TextureLayout, GivesEachFormatItsPixelFormatPitchAndSize) {
    for (const LayoutCase& entry : layout_cases) {
        const std::optional<TextureLayout> layout = TextureLayout::of(5, 3, entry.format);
        // Stops here on an empty layout, since the lines below dereference it.
        ASSERT_TRUE(layout.has_value()) << static_cast<int>(entry.format);
        EXPECT_TRUE(same(layout->pixel_format, entry.pixel_format)) << static_cast<int>(entry.format);
        EXPECT_EQ(layout->pitch, entry.pitch) << static_cast<int>(entry.format);
        EXPECT_EQ(layout->bytes, entry.bytes) << static_cast<int>(entry.format);
        EXPECT_TRUE(same(*MemoryTexture::pixel_format_of(entry.format), entry.pixel_format));
    }
}

TEST(TextureLayout, Dxt1PageIsADenseArrayOfBlocks) {
    // 4096 / 4 is 1024 blocks each way, at 8 bytes a block.
    EXPECT_EQ(TextureLayout::of(4096, 4096, TextureFormat::dxt1)->bytes, std::size_t{1024} * 1024 * 8);
    EXPECT_EQ(TextureLayout::of(2048, 2048, TextureFormat::dxt1)->bytes, std::size_t{512} * 512 * 8);
}

TEST(TextureLayout, RefusesUnknownFormatsAndRowsTooLongForAPitch) {
    // The value 3 is cast in because it names no format; the answer is an empty optional.
    EXPECT_FALSE(TextureLayout::of(4, 4, static_cast<TextureFormat>(3)).has_value());
    EXPECT_FALSE(MemoryTexture::pixel_format_of(static_cast<TextureFormat>(3)).has_value());
    // 2^29 texels of 4 bytes make a pitch of 2^31.
    EXPECT_FALSE(TextureLayout::of(1u << 29, 1, TextureFormat::a8r8g8b8).has_value());
    EXPECT_EQ(MemoryTexture::create(1u << 29, 1, TextureFormat::a8r8g8b8), nullptr);
    // One texel fewer gives 2^31 - 4, the longest such row that a signed 32-bit pitch holds. The
    // height of 0 keeps the byte size out of the test.
    EXPECT_EQ(TextureLayout::of((1u << 29) - 1, 0, TextureFormat::a8r8g8b8)->pitch, 0x7FFFFFFC);
}

struct HandedCase {
    const char* name;
    TexelRect rect;
    bool dxt1;
    TexelRect handed;  // of a 64 x 32 surface
};

// Cutting {56, 28, 16, 16} leaves 64 - 56 = 8 by 32 - 28 = 4. The DXT1 case at {61, 30} starts at
// the block corner 60, 28 and ends at the surface's edge, 64, 32. With wrapping sums, 60 +
// 0xFFFFFFFF would end at 59, before its own start.
constexpr HandedCase handed_cases[] = {
    {"inside", {8, 4, 16, 12}, false, {8, 4, 16, 12}},
    {"cut at the right and bottom edges", {56, 28, 16, 16}, false, {56, 28, 8, 4}},
    {"wholly past the surface", {64, 0, 8, 8}, false, {}},
    {"sizes that would wrap a sum round", {60, 30, 0xFFFFFFFF, 0xFFFFFFFF}, false, {60, 30, 4, 2}},
    {"no texels", {8, 8, 0, 4}, false, {}},
    {"DXT1 on whole blocks", {8, 4, 16, 12}, true, {8, 4, 16, 12}},
    {"DXT1 widened to whole blocks", {9, 5, 2, 6}, true, {8, 4, 4, 8}},
    {"DXT1 cut at the edges", {61, 30, 9, 9}, true, {60, 28, 4, 4}},
};

TEST(RectHandedOver, IsCutAtTheSurfaceAndWidenedToWholeDxt1Blocks) {
    for (const HandedCase& entry : handed_cases) {
        SCOPED_TRACE(entry.name);
        const TexelRect handed = rect_handed_over(entry.rect, 64, 32, entry.dxt1);
        EXPECT_EQ(handed.empty(), entry.handed.empty());
        // An empty result may have any position, so only its emptiness is compared.
        if (!entry.handed.empty()) {
            EXPECT_EQ(handed, entry.handed);
        }
    }
}

}  // namespace
