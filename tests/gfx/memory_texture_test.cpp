/*
 * Checks the texture whose texels live in ordinary memory: one lock at a time over the whole
 * surface, the rectangles each unlock reports as changed, the description of the surface, and the
 * lost state. Every write follows the same path of lock, change through the returned pointer,
 * unlock, and a call out of that order returns false.
 */
#include "platform/gfx/memory_texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MemoryTexture, LockHandsOutTheWholeSurfaceOnceAtATime) {
    auto texture = MemoryTexture::create(5, 3, TextureFormat::r8g8b8);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->unlock());
    LockedSurface surface;
    ASSERT_TRUE(texture->lock(surface));
    EXPECT_TRUE(texture->locked());
    // Five texels of 3 bytes make 15 with no padding at the row's end, and three rows make the 45
    // bytes below.
    EXPECT_EQ(surface.pitch, 15);
    // The lock gives out the texture's own storage, not a copy, so a write takes effect at once.
    EXPECT_EQ(surface.bits, texture->texels().data());
    EXPECT_EQ(texture->texels().size(), 45u);
    // The last byte: 2 rows of 15, 4 texels of 3, plus 2.
    surface.bits[44] = 0x5A;
    LockedSurface again;
    EXPECT_FALSE(texture->lock(again));
    EXPECT_TRUE(texture->unlock());
    EXPECT_FALSE(texture->unlock());
    // Only the unlock that ended a lock counts; the two refused ones do not.
    EXPECT_EQ(texture->unlock_count(), 1);
    // The texels stay from one lock to the next.
    ASSERT_TRUE(texture->lock(again));
    EXPECT_EQ(again.bits[44], 0x5A);
}

TEST(MemoryTexture, KeepsTheRectanglesEachUnlockHandsOver) {
    auto texture = MemoryTexture::create(64, 32, TextureFormat::dxt1);
    ASSERT_NE(texture, nullptr);
    LockedSurface surface;
    ASSERT_TRUE(texture->lock(surface));
    ASSERT_TRUE(texture->unlock());
    // A plain unlock names no rectangles, so the whole surface counts as changed.
    EXPECT_EQ(texture->handed_rects(), (std::vector<TexelRect>{{0, 0, 64, 32}}));
    ASSERT_TRUE(texture->lock(surface));
    const std::vector<TexelRect> changed{{9, 5, 2, 6}, {64, 0, 4, 4}, {0, 28, 64, 4}};
    ASSERT_TRUE(texture->unlock_rects(changed));
    // The list replaces that of the last unlock. The first rectangle grows to whole 4 x 4 blocks:
    // x 9 to 11 becomes 8 to 12, y 5 to 11 becomes 4 to 12. The one at x 64 starts past the edge
    // and is dropped.
    EXPECT_EQ(texture->handed_rects(), (std::vector<TexelRect>{{8, 4, 4, 8}, {0, 28, 64, 4}}));
    EXPECT_EQ(texture->unlock_count(), 2);
    EXPECT_FALSE(texture->unlock_rects(changed));
}

TEST(MemoryTexture, DescribesItsSizeFormatAndPitch) {
    auto texture = MemoryTexture::create(512, 256, TextureFormat::a4r4g4b4);
    ASSERT_NE(texture, nullptr);
    SurfaceDescription description;
    ASSERT_TRUE(texture->get_surface_desc(description));
    EXPECT_EQ(description.width, 512u);
    EXPECT_EQ(description.height, 256u);
    // 512 texels of 2 bytes.
    EXPECT_EQ(description.pitch, 1024);
    EXPECT_EQ(description.pixel_format.alpha_mask, 0xF000u);
    EXPECT_EQ(texture->format(), TextureFormat::a4r4g4b4);
}

TEST(MemoryTexture, LostTextureRefusesLocksUntilRestored) {
    auto texture = MemoryTexture::create(4, 4, TextureFormat::dxt1);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->is_lost());
    texture->lose();
    EXPECT_TRUE(texture->is_lost());
    LockedSurface surface;
    EXPECT_FALSE(texture->lock(surface));
    EXPECT_TRUE(texture->restore());
    EXPECT_FALSE(texture->is_lost());
    ASSERT_TRUE(texture->lock(surface));
    // One DXT1 block of 4 x 4 texels takes 8 bytes.
    EXPECT_EQ(texture->texels().size(), 8u);
}

}  // namespace
