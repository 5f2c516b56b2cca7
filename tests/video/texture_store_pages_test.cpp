/*
 * Checks how a TextureStore makes, refuses, releases and restores the square textures behind its
 * pages. A test calls the fixture's init with a side, a reduction and a page count, and in places
 * a format setting and a mipmap flag, then compares the store's fields with the calls the device
 * recorded. Setting the device's make hook lets a test hand back a null, wrongly sized or oddly
 * described texture. Some tests run init repeatedly on one store, so they clear the recorded calls
 * before counting them.
 */
#include "tests/video/texture_store_fixture.h"

#include <algorithm>

namespace {

// Expected both when no texture comes back and when one of the wrong size does. Tests compare the
// complete output with it, so an extra message would fail them too.
constexpr char allocation_failed[] = "texture 用のテクスチャの確保に失敗\n";

using TexturePagesTest = TextureStoreTest;

TEST_F(TexturePagesTest, InitMakesOneTextureAPageOfTheReducedSize) {
    // A new store starts with its palettes dirty, so one flag is cleared here to show that init
    // sets it again.
    store.palettes[3].dirty = false;
    ASSERT_TRUE(init(64, 1, 3));
    EXPECT_EQ(store.display, &display);
    EXPECT_EQ(store.page_width, 64);
    EXPECT_EQ(store.page_height, 64);
    EXPECT_EQ(store.reduction, 1);
    // 64 texels at reduction 1 stand for 64 << 1 = 128 unreduced texels, and 4096 / 128 gives 32.
    EXPECT_EQ(store.texture_scale, 4096 / 128);
    EXPECT_FALSE(store.pages_valid);
    ASSERT_EQ(store.page_textures.size(), 3u);
    EXPECT_TRUE(std::ranges::all_of(store.page_textures, [](const auto& texture) { return texture != nullptr; }));
    EXPECT_TRUE(std::ranges::all_of(store.palettes, &Palette::dirty));
    const std::vector<TextureCreate> creates = device.calls_of<TextureCreate>();
    ASSERT_EQ(creates.size(), 3u);
    for (const TextureCreate& create : creates) {
        EXPECT_EQ(create.width, 64u);
        EXPECT_EQ(create.height, 64u);
        EXPECT_EQ(create.format, TextureFormat::r8g8b8);
        EXPECT_FALSE(create.mipmap);
    }
}

TEST_F(TexturePagesTest, TextureScaleFollowsTheUnreducedPage) {
    struct Case {
        int side;
        int reduction;
        int scale;
    };
    // Each reduced case names the same unreduced page as the case before it: 1024 at reduction 2
    // is 1024 << 2 = 4096, so the scale stays 1. The page count of 0 is accepted and sets the
    // geometry without any texture.
    for (const Case c : {Case{4096, 0, 1}, Case{4096 >> 2, 2, 1}, Case{2048, 0, 2}, Case{2048 >> 3, 3, 2}}) {
        SCOPED_TRACE(c.side);
        ASSERT_TRUE(init(c.side, c.reduction, 0));
        EXPECT_EQ(store.page_width, c.side);
        EXPECT_EQ(store.texture_scale, c.scale);
    }
}

TEST_F(TexturePagesTest, EachSettingAsksForItsFormat) {
    struct Case {
        int texture_format;
        bool mipmap;
        TextureFormat format;
    };
    const Case cases[] = {
        {0, false, TextureFormat::r8g8b8},
        {1, true, TextureFormat::r5g6b5},
        {2, false, TextureFormat::dxt1},
        // A setting without a format of its own gets the 16-bit default.
        {3, false, TextureFormat::r5g6b5},
        {-1, false, TextureFormat::r5g6b5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture_format);
        // Init runs again on the same store each round; without this the list would still hold
        // earlier creations and not have size 1.
        device.clear_calls();
        ASSERT_TRUE(init(64, 0, 1, c.texture_format, c.mipmap));
        const std::vector<TextureCreate> creates = device.calls_of<TextureCreate>();
        ASSERT_EQ(creates.size(), 1u);
        EXPECT_EQ(creates[0].format, c.format);
        EXPECT_EQ(creates[0].mipmap, c.mipmap);
    }
}

TEST_F(TexturePagesTest, TheSurfaceGivesTheTexelLayout) {
    ASSERT_TRUE(init(64, 0, 1, 1));
    EXPECT_FALSE(store.texel_format.is_dxt1);
    EXPECT_EQ(store.texel_format.bytes_per_pixel, 2);
    // 64 texels of 2 bytes each.
    EXPECT_EQ(store.texel_format.pitch, 128);
    EXPECT_EQ(store.texel_format.red_shift, 11);
    EXPECT_EQ(store.texel_format.green_loss, 2);
    ASSERT_TRUE(init(64, 0, 1, 0));
    EXPECT_EQ(store.texel_format.bytes_per_pixel, 3);
    EXPECT_EQ(store.texel_format.pitch, 192);
    // For 3-byte texels the shift is a byte position, not a bit count: red is byte 2 of the texel,
    // while in the 16-bit format above it starts at bit 11.
    EXPECT_EQ(store.texel_format.red_shift, 2);
    ASSERT_TRUE(init(64, 0, 1, 2));
    EXPECT_TRUE(store.texel_format.is_dxt1);
}

TEST_F(TexturePagesTest, DxtOneKeepsCellsOfWholeBlocks) {
    // Reductions past 2 would leave cells smaller than a block; the page is made at reduction 2
    // instead, covering the same texture coordinates.
    for (const int reduction : {3, 4}) {
        SCOPED_TRACE(reduction);
        device.clear_calls();
        // Both rounds describe 4096 unreduced texels, 512 at reduction 3 and 256 at reduction 4.
        // Reduction 2 makes that 1024, where a cell has 16 >> 2 = 4 texels a side, exactly one
        // block.
        ASSERT_TRUE(init(4096 >> reduction, reduction, 1, 2));
        EXPECT_EQ(store.reduction, 2);
        EXPECT_EQ(store.page_width, 1024);
        EXPECT_EQ(store.texture_scale, 1);
        EXPECT_EQ(device.calls_of<TextureCreate>().at(0).width, 1024u);
    }
    // The block limit belongs to DXT1: with the 16-bit format, reduction 4 is kept and a cell
    // shrinks to a single texel.
    ASSERT_TRUE(init(256, 4, 0, 1));
    EXPECT_EQ(store.reduction, 4);
    EXPECT_EQ(store.page_width, 256);
}

TEST_F(TexturePagesTest, ReductionsPastOneTexelACellAreLowered) {
    // A cell is 16 texels wide, so 16 >> 4 = 1 is as far as it can shrink. The page still covers
    // 64 << 6 = 4096 texels, which at reduction 4 takes 256.
    ASSERT_TRUE(init(4096 >> 6, 6, 0, 0));
    EXPECT_EQ(store.reduction, 4);
    EXPECT_EQ(store.page_width, 256);
    EXPECT_EQ(store.texture_scale, 1);
}

TEST_F(TexturePagesTest, GeometryNoPageCanHaveIsRefused) {
    struct Case {
        const char* what;
        int side;
        int reduction;
        int count;
    };
    // The size limit applies to the unreduced side: 1 << 13 and 4096 << 1 both come to 8192. A
    // side must also divide into whole cells, and 40 / 16 is 2.5.
    const Case cases[] = {
        {"no texels", 0, 0, 1},
        {"negative side", -64, 0, 1},
        {"negative reduction", 64, -1, 1},
        {"reduced past 4096 texels", 1, 13, 1},
        {"more than 4096 texels", 8192, 0, 1},
        {"more than 4096 texels before reduction", 4096, 1, 1},
        {"part of a cell", 40, 0, 1},
        {"negative count", 64, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(init(c.side, c.reduction, c.count));
    }
    // Refusal comes before any side effect: the device is not asked for a texture and the store is
    // not tied to the display.
    EXPECT_TRUE(device.calls_of<TextureCreate>().empty());
    EXPECT_EQ(store.display, nullptr);
}

TEST_F(TexturePagesTest, ARefusedTextureFailsInitAtThatPage) {
    int made = 0;
    device.make = [&](uint32_t width, uint32_t height, TextureFormat format) -> std::unique_ptr<GraphicsTexture> {
        // Fails just the second request, so page 0 succeeds and page 1 does not.
        if (++made == 2) return nullptr;
        return MemoryTexture::create(width, height, format);
    };
    bool result = true;
    EXPECT_EQ(output_of([&] { result = init(64, 0, 4); }), allocation_failed);
    EXPECT_FALSE(result);
    // Two requests for four pages: init stops at the first failure. Page 0 keeps the texture it
    // already got.
    EXPECT_EQ(device.calls_of<TextureCreate>().size(), 2u);
    EXPECT_NE(store.page_textures[0], nullptr);
    EXPECT_EQ(store.page_textures[1], nullptr);

    device.make = nullptr;
    device.refuse_textures();
    EXPECT_EQ(output_of([&] { result = init(64, 0, 1); }), allocation_failed);
    EXPECT_FALSE(result);
}

TEST_F(TexturePagesTest, NoDeviceMakesNoTexture) {
    // The display itself is present but has no device; this must end in the same message as a
    // refused texture.
    display.device = nullptr;
    bool result = true;
    EXPECT_EQ(output_of([&] { result = init(64, 0, 1); }), allocation_failed);
    EXPECT_FALSE(result);
}

TEST_F(TexturePagesTest, ATextureOfAnotherSizeIsNotUsed) {
    // The value acts as a switch: 1 halves the width to 32, 0 doubles the height to 128. A texture
    // that is too large is rejected just like one that is too small.
    for (const uint32_t shrink : {1u, 0u}) {
        SCOPED_TRACE(shrink);
        device.make = [&](uint32_t width, uint32_t height, TextureFormat format) {
            return MemoryTexture::create(shrink ? width / 2 : width, shrink ? height : height * 2, format);
        };
        bool result = true;
        EXPECT_EQ(output_of([&] { result = init(64, 0, 1); }), allocation_failed);
        EXPECT_FALSE(result);
        EXPECT_EQ(store.page_textures[0], nullptr);
    }
}

TEST_F(TexturePagesTest, SurfacesWithoutAUsableDescriptionFail) {
    struct Case {
        const char* what;
        PixelFormat format;
        bool describes;
        const char* text;
    };
    const Case cases[] = {
        {"no description", {0, 16, 0xF800, 0x07E0, 0x001F, 0}, false, "format の取得に失敗!\n"},
        {"8 bits", {0, 8, 0xE0, 0x1C, 0x03, 0}, true, "サポートしていないテクスチャ形式.\n"},
        {"16-bit mask 0", {0, 16, 0xF800, 0x07E0, 0, 0}, true, "サポートしていないテクスチャ形式.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.make = [&](uint32_t width, uint32_t height, TextureFormat) {
            auto texture = std::make_unique<DescribedTexture>(
                SurfaceDescription{width, height, static_cast<int32_t>(width * 2), c.format});
            texture->describes = c.describes;
            return texture;
        };
        bool result = true;
        EXPECT_EQ(output_of([&] { result = init(64, 0, 1, 1); }), c.text);
        EXPECT_FALSE(result);
        EXPECT_EQ(store.page_textures[0], nullptr);
    }
}

TEST_F(TexturePagesTest, CreatePageTextureChecksItsPage) {
    ASSERT_TRUE(init(64, 0, 2));
    device.clear_calls();
    // Two pages exist, so 2 is the first index past the end. Both bad indices are refused before
    // the device is asked.
    EXPECT_FALSE(store.create_page_texture(2, 0, false));
    EXPECT_FALSE(store.create_page_texture(-1, 0, false));
    EXPECT_TRUE(device.calls_of<TextureCreate>().empty());
    // Set by hand to show that replacing one texture clears it, since the new texture has no cells
    // drawn yet.
    store.pages_valid = true;
    EXPECT_TRUE(store.create_page_texture(1, 1, false));
    EXPECT_FALSE(store.pages_valid);
    EXPECT_EQ(page(1).format(), TextureFormat::r5g6b5);
}

TEST_F(TexturePagesTest, ReleaseEmptiesEveryEntryAndInitFillsThemAgain) {
    ASSERT_TRUE(init(64, 0, 3));
    store.release_page_textures();
    // Release resets the entries but keeps the list's length; the length changes with the next
    // init. Releasing again just meets null entries.
    ASSERT_EQ(store.page_textures.size(), 3u);
    EXPECT_TRUE(std::ranges::all_of(store.page_textures, [](const auto& texture) { return texture == nullptr; }));
    store.release_page_textures();
    ASSERT_TRUE(init(64, 0, 2));
    ASSERT_EQ(store.page_textures.size(), 2u);
    EXPECT_TRUE(std::ranges::all_of(store.page_textures, [](const auto& texture) { return texture != nullptr; }));
}

TEST_F(TexturePagesTest, RestoringALostTextureMakesEveryCellDirty) {
    ASSERT_TRUE(init(64, 0, 3));
    clear_dirty();
    store.restore_lost_textures();
    EXPECT_TRUE(store.pages_valid);
    EXPECT_TRUE(std::ranges::none_of(store.palettes, &Palette::dirty));

    // A texture that reports itself lost and an entry that is null both count as needing a new
    // texture; page 0 is intact.
    page(1).lose();
    store.page_textures[2].reset();
    store.restore_lost_textures();
    EXPECT_FALSE(page(1).is_lost());
    EXPECT_FALSE(store.pages_valid);
    // Dirtiness is kept per palette, not per page, so all palettes must be marked for a new
    // texture to receive its full set of cells.
    EXPECT_TRUE(std::ranges::all_of(store.palettes, &Palette::dirty));
}

}  // namespace
