/*
 * Drives the background layer renderer through whole frames and checks what it leaves behind. A
 * test writes glyphs and map cells into memory, calls render(), then compares the sprites and
 * calls the device recorded, the texels in the atlas and the state of the tile cache. The
 * renderer, the device and the two memory images belong to the fixture, so frames within one test
 * build on each other and their order matters. Two derived fixtures lay out maps for scrolling and
 * for slot replacement.
 */
#include "tests/video/bg_layer_test_frame.h"

#include <algorithm>
#include <string>

namespace {

// Glyph whose texel (x, y) takes entry (x + y) % 16: every nibble, each row shifted by one.
int diagonal(int x, int y) { return (x + y) % 16; }

// Gives the palette a pattern in which a texel's colour tells both the bank and the entry it came
// from, so a wrong bank and a wrong nibble show up as different errors.
class BgLayerRendererTest : public BgLayerTest {
protected:
    // A failed init() is fatal here, and GoogleTest then skips the test body, so no test runs on a
    // renderer without its atlas.
    void SetUp() override {
        ASSERT_TRUE(init());
        // Bank b entry i: red b, green i, blue 0x80 | i, alpha 0x10 x i.
        for (int bank = 0; bank < 16; ++bank) {
            for (int index = 0; index < 16; ++index) {
                // Bank 7 entry 5 becomes red 7, green 5, blue 0x85, alpha 0x50. Entry 0 has alpha
                // 0 but still blue 0x80, so it differs from a texel of plain zeros.
                renderer.set_palette_entry(bank, index, static_cast<uint8_t>(bank), static_cast<uint8_t>(index),
                                           static_cast<uint8_t>(0x80 | index), static_cast<uint8_t>(0x10 * index));
            }
        }
    }

    // The texel expected in a 32-bit atlas, alpha in the top byte: argb(7, 5) is 0x50070585. It
    // must follow the pattern written in SetUp.
    static uint32_t argb(int bank, int index) {
        return uint32_t(0x10 * index) << 24 | uint32_t(bank) << 16 | uint32_t(index) << 8 | uint32_t(0x80 | index);
    }
};

// The numbers hang together: 512 / 16 texels gives 32 tiles a row, and 32 rows of them make the
// 1024 slots.
TEST_F(BgLayerRendererTest, InitKeepsTheGeometryAndMakesA512SquareAtlas) {
    EXPECT_EQ(renderer.display, &display);
    EXPECT_EQ(renderer.map_width, 64);
    EXPECT_EQ(renderer.map_height, 64);
    EXPECT_EQ(renderer.codes_per_bank, 1024);
    EXPECT_EQ(renderer.slot_count, 1024);
    EXPECT_EQ(renderer.atlas_columns, 32);
    EXPECT_EQ(renderer.bank_count, 16);
    EXPECT_EQ(renderer.cache.slots_used(), 0);
    EXPECT_EQ(renderer.cache.frame(), 0u);
    EXPECT_EQ(renderer.cache.slots().size(), 1024u);
    const std::vector<TextureCreate> creates = device.calls_of<TextureCreate>();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].width, 512u);
    EXPECT_EQ(creates[0].height, 512u);
    EXPECT_EQ(creates[0].format, TextureFormat::a8r8g8b8);
    EXPECT_FALSE(creates[0].mipmap);
    EXPECT_EQ(renderer.texture_format_code, TextureFormat::a8r8g8b8);
    EXPECT_EQ(init_output, "true color.\n");
}

// One setting given to init() and what must follow from it: the format asked of the device, the
// line reported and the size of a texel.
struct FormatCase {
    int texture_format;
    TextureFormat requested;
    const char* output;
    int bytes_per_pixel;
};

// Any value but 0 takes the 16-bit atlas of the default setting 1.
constexpr FormatCase format_cases[] = {
    {0, TextureFormat::a8r8g8b8, "true color.\n", 4},  {1, TextureFormat::a4r4g4b4, "16bit color.\n", 2},
    {2, TextureFormat::a4r4g4b4, "16bit color.\n", 2}, {3, TextureFormat::a4r4g4b4, "16bit color.\n", 2},
    {-1, TextureFormat::a4r4g4b4, "16bit color.\n", 2},
};

TEST_F(BgLayerRendererTest, TextureFormatChoosesTheAtlasFormat) {
    for (const FormatCase& entry : format_cases) {
        // Drops the creation recorded in the round before, so that at(0) below is the one of this
        // init().
        device.clear_calls();
        ASSERT_TRUE(init(entry.texture_format)) << entry.texture_format;
        EXPECT_EQ(device.calls_of<TextureCreate>().at(0).format, entry.requested) << entry.texture_format;
        EXPECT_EQ(renderer.texture_format_code, entry.requested);
        EXPECT_EQ(atlas().format(), entry.requested);
        EXPECT_EQ(renderer.texel_layout.bytes_per_pixel, entry.bytes_per_pixel);
        EXPECT_EQ(init_output, entry.output);
        EXPECT_FALSE(renderer.valid);
    }
}

// SetUp has already made an atlas, so the null texture also shows that a failed init() does not
// keep the old one.
TEST_F(BgLayerRendererTest, RefusedTexturePrintsToTheStandardOutput) {
    device.refuse_textures();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(init());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bg 用のテクスチャの確保に失敗\n");
    EXPECT_EQ(renderer.texture, nullptr);
    // Without an atlas a frame draws nothing.
    put_cell(0, 0, 0, 0x41);
    render();
    EXPECT_TRUE(device.calls().empty());
}

// A device whose textures describe themselves as told.
class ScriptedTextureDevice : public RecordingDevice {
public:
    // Answers with a fixed description and refuses each lock, so init() can be judged only on what
    // it makes of the description.
    class Texture : public GraphicsTexture {
    public:
        Texture(bool describes, const PixelFormat& format) : describes(describes), format(format) {}
        bool get_surface_desc(SurfaceDescription& description) const override {
            // Filled in even when the result is false: the caller has to go by the return value,
            // not by the contents.
            description = {512, 512, 1024, format};
            return describes;
        }
        bool lock(LockedSurface&) override { return false; }
        bool unlock() override { return false; }
        bool is_lost() const override { return false; }
        bool restore() override { return true; }

    private:
        bool describes;
        PixelFormat format;
    };

    ScriptedTextureDevice(bool describes, const PixelFormat& format) : describes(describes), format(format) {}

    // The size and format asked for are ignored. That lets a test hand back a format other than
    // the requested one.
    std::unique_ptr<GraphicsTexture> create_texture(uint32_t, uint32_t, TextureFormat, bool) override {
        return std::make_unique<Texture>(describes, format);
    }

private:
    bool describes;
    PixelFormat format;
};

TEST_F(BgLayerRendererTest, UndescribedTexturePrintsToTheStandardOutput) {
    ScriptedTextureDevice scripted(false, *MemoryTexture::pixel_format_of(TextureFormat::a8r8g8b8));
    display.device = &scripted;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(init());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "format の取得に失敗!\n");
    EXPECT_EQ(renderer.texture, nullptr);
}

// The renderer asks for 32-bit colour and gets a texture that says it is r5g6b5. Unlike the two
// failures above, this one is silent on both outputs.
TEST_F(BgLayerRendererTest, AtlasWithoutAlphaIsRefused) {
    ScriptedTextureDevice scripted(true, *MemoryTexture::pixel_format_of(TextureFormat::r5g6b5));
    display.device = &scripted;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(init());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(init_output, "");
    EXPECT_EQ(renderer.texture, nullptr);
}

// Each call changes one argument of the set (1024, 64, &display, 64, 16, 0), so each refusal has a
// single cause: no display, 48 in place of 64, a zero, a zero, and 17 banks where the palette has
// 16.
TEST_F(BgLayerRendererTest, InitRefusesGeometryTheRendererCannotIndex) {
    EXPECT_FALSE(renderer.init(1024, 64, nullptr, 64, 16, 0));
    EXPECT_FALSE(renderer.init(1024, 48, &display, 64, 16, 0));
    EXPECT_FALSE(renderer.init(1024, 64, &display, 0, 16, 0));
    EXPECT_FALSE(renderer.init(0, 64, &display, 64, 16, 0));
    EXPECT_FALSE(renderer.init(1024, 64, &display, 64, 17, 0));
    EXPECT_EQ(renderer.texture, nullptr);
}

// A frame without tiles still counts: `valid` turns true and the frame number goes to 1, though
// the atlas was never locked.
TEST_F(BgLayerRendererTest, BlankMapDrawsAndLocksNothing) {
    render();
    EXPECT_TRUE(sprites().empty());
    EXPECT_EQ(atlas().unlock_count(), 0);
    EXPECT_TRUE(renderer.valid);
    EXPECT_EQ(renderer.cache.slots_used(), 0);
    EXPECT_EQ(renderer.cache.frame(), 1u);
}

TEST_F(BgLayerRendererTest, GlyphTexelsTakeTheCellsBankHighNibbleFirst) {
    // Shifting each row by one makes a wrong row stride visible, which a glyph with equal rows
    // would hide.
    put_glyph(0x41, diagonal);
    put_cell(3, 5, 7, 0x41);
    render();
    ASSERT_EQ(renderer.cache.slots_used(), 1);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The only tile has slot 0, the atlas's top left corner, so glyph and atlas
            // coordinates agree. Texel (3, 4) takes entry 7 and must read 0x70070787.
            ASSERT_EQ(texel32(x, y), argb(7, diagonal(x, y))) << x << ", " << y;
        }
    }
    EXPECT_EQ(renderer.pitch, 512 * 4);
}

TEST_F(BgLayerRendererTest, SixteenBitTexelsKeepTheHighBitsOfEachChannel) {
    // SetUp made a 32-bit atlas; this second init() replaces it with a 16-bit one.
    ASSERT_TRUE(init(1));
    renderer.set_palette_entry(2, 1, 0xAB, 0xCD, 0xEF, 0x9F);
    renderer.set_palette_entry(2, 2, 0x10, 0x20, 0x30, 0xFF);
    // Left half entry 1, right half entry 2, so the nibble order shows.
    put_glyph(0x100, [](int x, int) { return x < 8 ? 1 : 2; });
    put_cell(0, 0, 2, 0x100);
    render();
    // Alpha comes first, then red, green and blue, each cut to its high nibble: 9F, AB, CD, EF
    // give 9ACE.
    EXPECT_EQ(texel16(0, 0), 0x9ACE);
    EXPECT_EQ(texel16(7, 15), 0x9ACE);
    EXPECT_EQ(texel16(8, 0), 0xF123);
    EXPECT_EQ(texel16(15, 15), 0xF123);
}

TEST_F(BgLayerRendererTest, PaletteEntriesGoThroughTheGammaTableButAlphaDoesNot) {
    // An inverting table changes every value, so a channel that skipped it would show. Green 0x66
    // is 102 and becomes 153, or 0x99; alpha 0x80 would have become 0x7F.
    for (std::size_t i = 0; i < gamma.size(); ++i) gamma[i] = static_cast<uint8_t>(255 - i);
    renderer.set_palette_entry(15, 12, 0x00, 0x66, 0xFF, 0x80);
    EXPECT_EQ(renderer.palette[15 * 16 + 12], (BgColor{0xFF, 0x99, 0x00, 0x80}));
    EXPECT_FALSE(renderer.valid);
}

TEST_F(BgLayerRendererTest, PaletteEntriesOutsideThePaletteAreIgnored) {
    const auto before = renderer.palette;
    // Draws a frame first to make `valid` true; an ignored write must not cause the cached tiles
    // to be rebuilt.
    render();
    renderer.set_palette_entry(16, 0, 1, 2, 3, 4);
    // Both numbers need their own check: entry 16 of bank 0 would otherwise land on index 16,
    // which is entry 0 of bank 1.
    renderer.set_palette_entry(0, 16, 1, 2, 3, 4);
    renderer.set_palette_entry(-1, 0, 1, 2, 3, 4);
    renderer.set_palette_entry(0, -1, 1, 2, 3, 4);
    EXPECT_EQ(renderer.palette, before);
    EXPECT_TRUE(renderer.valid);
}

TEST_F(BgLayerRendererTest, DrawsOneSpritePerVisibleCellFromItsSlot) {
    put_cell(0, 0, 0, 0x41);
    put_cell(0, 39, 1, 0x41);  // the same code in another bank is another tile
    put_cell(5, 2, 0, 0x41);   // the same tile again
    put_cell(29, 10, 3, 0x7F);
    put_cell(30, 0, 0, 0x42);  // below the 480 rows
    put_cell(1, 40, 0, 0x43);  // right of the 640 columns
    render();
    // Slots go in map order: (0,0), (0,39), (1,40), (29,10), (30,0).
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{0, 0, 0}, {624, 0, 1}, {32, 80, 0}, {160, 464, 3}}));
    // Cells off the screen take slots as well: 0x43 has slot 2 and 0x42 slot 4, which is why the
    // sprite of 0x7F shows slot 3.
    EXPECT_EQ(renderer.cache.slots_used(), 5);
    EXPECT_EQ(atlas().unlock_count(), 1);
    // All of them in one draw from the atlas.
    EXPECT_EQ(device.calls_of<DrawCall>().size(), 1u);
    EXPECT_EQ(device.calls_of<TextureSet>().size(), 1u);
}

TEST_F(BgLayerRendererTest, SpritesAreWhiteSixteenTexelSquaresJustInFront) {
    put_cell(2, 3, 0, 0x41);
    render();
    // The corners run clockwise from the top left. Column 3 and row 2 give (48, 32), and the quad
    // lies half a pixel up and left of that, while the texture coordinates are not shifted. White
    // vertices leave the texels' colours unchanged under the modulate operation.
    const std::vector<TransformedVertex> quad = device.calls_of<DrawCall>().at(0).vertices<TransformedVertex>();
    const std::vector<TransformedVertex> expected{
        {47.5f, 31.5f, 0.001f, 1.0f, 0xFFFFFFFF, 0, 0.0f, 0.0f},
        {63.5f, 31.5f, 0.001f, 1.0f, 0xFFFFFFFF, 0, 16.0f / 512, 0.0f},
        {63.5f, 47.5f, 0.001f, 1.0f, 0xFFFFFFFF, 0, 16.0f / 512, 16.0f / 512},
        {47.5f, 47.5f, 0.001f, 1.0f, 0xFFFFFFFF, 0, 0.0f, 16.0f / 512},
    };
    EXPECT_EQ(quad, expected);
    EXPECT_EQ(device.calls_of<TextureSet>().at(0).texture, renderer.texture.get());
}

TEST_F(BgLayerRendererTest, SlotsFillTheAtlasRowByRow) {
    // 40 distinct tiles in the first row of the map: slot 33 sits at texels (16, 16).
    for (int column = 0; column < 40; ++column) put_cell(0, column, 0, 0x100 + column);
    // Only this tile has a glyph of its own, so its neighbours show if the copy spills over.
    put_glyph(0x100 + 33, [](int, int) { return 5; });
    render();
    EXPECT_EQ(sprites().at(33), (Sprite{33 * 16, 0, 33}));
    EXPECT_EQ(texel32(16, 16), argb(0, 5));
    EXPECT_EQ(texel32(31, 31), argb(0, 5));
    // The first texel of slot 34, whose glyph was left alone: it must still be entry 0.
    EXPECT_EQ(texel32(32, 16), argb(0, 0));
}

TEST_F(BgLayerRendererTest, LeavesTheSpriteStatesSetAsTheSceneExpects) {
    put_cell(0, 0, 0, 0x41);
    // Another test than the device's default, so that only setting it back passes.
    device.set_render_state(RenderState::z_function, CompareFunction::always);
    render();
    // Read after the frame, so these are the states that whatever draws next will find.
    const DeviceState& state = device.state();
    EXPECT_TRUE(state.enabled(RenderState::z_enable));
    EXPECT_EQ(state.render_state(RenderState::z_function), static_cast<uint32_t>(CompareFunction::less_equal));
    EXPECT_FALSE(state.enabled(RenderState::fog_enable));
    EXPECT_FALSE(state.enabled(RenderState::alpha_test_enable));
    EXPECT_FALSE(state.enabled(RenderState::lighting));
    EXPECT_TRUE(state.enabled(RenderState::alpha_blend_enable));
    EXPECT_EQ(state.render_state(RenderState::source_blend), static_cast<uint32_t>(BlendFactor::source_alpha));
    EXPECT_EQ(state.render_state(RenderState::destination_blend),
              static_cast<uint32_t>(BlendFactor::inverse_source_alpha));
    EXPECT_EQ(state.render_state(RenderState::cull_mode), static_cast<uint32_t>(CullMode::none));
    EXPECT_EQ(state.stage_state(0, TextureStageState::min_filter), static_cast<uint32_t>(TextureFilter::point));
    EXPECT_EQ(state.stage_state(0, TextureStageState::mag_filter), static_cast<uint32_t>(TextureFilter::point));
    EXPECT_EQ(state.stage_state(0, TextureStageState::color_op), static_cast<uint32_t>(TextureOp::modulate));
}

// Column 0 of every map row holds code 0x100 + row.
class BgLayerScrollTest : public BgLayerRendererTest {
protected:
    // The base SetUp goes first, as the map is of use only with an initialised renderer. All cells
    // are in bank 0 and have different codes, so each row can be told from its tile.
    void SetUp() override {
        BgLayerRendererTest::SetUp();
        for (int row = 0; row < 64; ++row) put_cell(row, 0, 0, 0x100 + row);
    }

    // The map row and screen y of each drawn sprite, in drawing order.
    std::vector<std::pair<int, int>> rows_drawn() const {
        // Goes from the sprite to its slot and from the slot to the cache key. In bank 0 the key
        // is the code itself, so taking off 0x100 leaves the map row.
        std::vector<std::pair<int, int>> result;
        for (const Sprite& sprite : sprites()) {
            const int key = renderer.cache.slots().at(static_cast<std::size_t>(sprite.slot)).key;
            result.emplace_back(key - 0x100, sprite.y);
        }
        return result;
    }
};

TEST_F(BgLayerScrollTest, ScrollYEightDrawsRowRAtSixteenRMinusEight) {
    renderer.scroll_y = 8;
    render();
    const auto drawn = rows_drawn();
    // The screen holds 30 whole rows; a shift of 8 leaves half a row at the top and half at the
    // bottom, hence 31.
    ASSERT_EQ(drawn.size(), 31u);  // y = -8 to 472
    for (std::size_t row = 0; row < 31; ++row) {
        EXPECT_EQ(drawn[row], std::make_pair(static_cast<int>(row), 16 * static_cast<int>(row) - 8));
    }
}

TEST_F(BgLayerScrollTest, RowsWrapAfterRowSixtyThree) {
    renderer.scroll_y = 1000;
    render();
    const auto drawn = rows_drawn();
    // Row 62 is the first that shows (y = 992 - 1000); rows above the screen are not drawn.
    ASSERT_EQ(drawn.size(), 31u);
    EXPECT_EQ(drawn[0], std::make_pair(62, -8));
    EXPECT_EQ(drawn[1], std::make_pair(63, 8));
    // The map is 64 * 16 = 1024 pixels high, so row 0 comes round again at 1024 - 1000 = 24.
    // Drawing starts at the first row on the screen, not at row 0 of the map.
    EXPECT_EQ(drawn[2], std::make_pair(0, 24));
    EXPECT_EQ(drawn[30], std::make_pair(28, 472));
}

TEST_F(BgLayerScrollTest, RowSixteenDownIsTheFirstWhenScrolledByWholeRows) {
    renderer.scroll_y = 256;
    render();
    const auto drawn = rows_drawn();
    // Scrolled by whole rows there are no halves: row 15 would end just above the screen and row
    // 46 would start at y = 480, so neither is drawn.
    ASSERT_EQ(drawn.size(), 30u);
    EXPECT_EQ(drawn.front(), std::make_pair(16, 0));
    EXPECT_EQ(drawn.back(), std::make_pair(45, 464));
}

// Slots are given in map order (columns 0, 39, 63) but sprites are drawn in screen order (63, 0,
// 39), which is why the first sprite has slot 2.
TEST_F(BgLayerRendererTest, ColumnsScrollAndWrapToo) {
    put_cell(0, 63, 0, 0x41);
    put_cell(0, 0, 0, 0x42);
    put_cell(0, 39, 0, 0x43);
    renderer.scroll_x = 1020;
    render();
    // Column 63 at x = 1008 - 1020, then column 0 at 4; column 39 at 628.
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{-12, 0, 2}, {4, 0, 0}, {628, 0, 1}}));
}

// Unlocks stand for locks here. The second frame finds all 40 tiles cached and leaves the count at
// 1; the third has two new tiles but shares one lock between them.
TEST_F(BgLayerRendererTest, LocksTheAtlasOncePerFrameAndOnlyForNewTiles) {
    for (int column = 0; column < 40; ++column) put_cell(7, column, column % 16, 0x41 + column);
    render();
    EXPECT_EQ(atlas().unlock_count(), 1);
    EXPECT_FALSE(atlas().locked());
    render();
    EXPECT_EQ(atlas().unlock_count(), 1);
    EXPECT_EQ(sprites().size(), 40u);
    put_cell(8, 0, 0, 0x300);
    put_cell(8, 1, 0, 0x301);
    render();
    EXPECT_EQ(atlas().unlock_count(), 2);
    EXPECT_EQ(renderer.cache.slots_used(), 42);
}

TEST_F(BgLayerRendererTest, PaletteChangeRebuildsEveryCachedTile) {
    put_glyph(0x41, [](int, int) { return 3; });
    put_cell(0, 0, 0, 0x50);
    put_cell(0, 1, 4, 0x41);
    render();
    // The key is the bank times 1024 plus the code, here 4096 + 65 = 4161.
    ASSERT_EQ(renderer.cache.slots().at(1).key, 4 * 1024 + 0x41);
    renderer.set_palette_entry(4, 3, 0x11, 0x22, 0x33, 0x44);
    put_cell(0, 0, 0, 0x20);  // the first tile is gone: the cache refills from slot 0
    render();
    EXPECT_EQ(renderer.cache.slots_used(), 1);
    // The rebuild starts the frame count afresh, so this second frame ends at 1, not 2.
    EXPECT_EQ(renderer.cache.frame(), 1u);
    EXPECT_EQ(texel32(0, 0), 0x44112233u);
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{16, 0, 0}}));
    EXPECT_EQ(atlas().unlock_count(), 2);
}

// A direct write bypasses set_palette_entry(), which is what clears `valid`. Code that fills
// `palette` by itself has to clear the flag, or tiles already cached keep their old colours.
TEST_F(BgLayerRendererTest, PaletteWrittenDirectlyRebuildsOnceValidIsCleared) {
    put_glyph(0x41, [](int, int) { return 3; });
    put_cell(0, 0, 4, 0x41);
    render();
    renderer.palette[4 * 16 + 3] = {0x11, 0x22, 0x33, 0x44};
    render();
    EXPECT_EQ(texel32(0, 0), argb(4, 3));  // still cached
    renderer.valid = false;
    render();
    EXPECT_EQ(texel32(0, 0), 0x44112233u);
}

// The cache knows a tile by bank and code, not by the contents of its glyph, so new glyph data
// goes unnoticed until a forced frame.
TEST_F(BgLayerRendererTest, ForceRebuildsAfterAGlyphChange) {
    put_glyph(0x41, [](int, int) { return 1; });
    put_cell(0, 0, 0, 0x41);
    render();
    put_glyph(0x41, [](int, int) { return 2; });
    render();
    EXPECT_EQ(texel32(0, 0), argb(0, 1));
    render(true);
    EXPECT_EQ(texel32(0, 0), argb(0, 2));
    EXPECT_EQ(renderer.cache.frame(), 1u);
}

TEST_F(BgLayerRendererTest, LostAtlasIsRestoredAndRefilled) {
    put_cell(0, 0, 0, 0x41);
    put_cell(0, 1, 0, 0x42);
    render();
    render();
    // Neither `valid` nor the palette is touched: the renderer has to notice the loss by itself.
    // Blanking cell (0, 0) then tells a real refill from a mere restore, since 0x42 must move from
    // slot 1 to slot 0.
    atlas().lose();
    put_cell(0, 0, 0, 0x20);
    render();
    EXPECT_FALSE(atlas().is_lost());
    EXPECT_EQ(atlas().unlock_count(), 2);
    EXPECT_EQ(renderer.cache.slots_used(), 1);
    EXPECT_EQ(renderer.cache.frame(), 1u);
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{16, 0, 0}}));
}

// The new tile goes without a slot for one frame and the old one is still drawn. `valid` stays
// true, so the cached tile is kept, and the next frame that gets the lock adds the new one in slot
// 1.
TEST_F(BgLayerRendererTest, FailedLockDrawsOnlyTheTilesAlreadyCached) {
    put_cell(0, 0, 0, 0x41);
    render();
    put_cell(0, 1, 0, 0x42);
    LockedSurface held;
    ASSERT_TRUE(atlas().lock(held));  // someone else has it: the layer's lock fails
    testing::internal::CaptureStdout();
    render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "lock に失敗!\n");
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{0, 0, 0}}));
    EXPECT_TRUE(renderer.valid);
    EXPECT_EQ(renderer.cache.slots_used(), 1);
    ASSERT_TRUE(atlas().unlock());
    render();
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{0, 0, 0}, {16, 0, 1}}));
}

// Here the first fill itself fails. `valid` has to stay false, or a later frame would take the
// empty cache for a good one.
TEST_F(BgLayerRendererTest, FailedLockOnAnEmptyCacheDrawsNothingAndStaysInvalid) {
    put_cell(0, 0, 0, 0x41);
    LockedSurface held;
    ASSERT_TRUE(atlas().lock(held));
    testing::internal::CaptureStdout();
    render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "lock に失敗!\n");
    EXPECT_TRUE(sprites().empty());
    EXPECT_FALSE(renderer.valid);
}

// A glyph takes 16 * 16 / 2 = 128 bytes. So 0x1E000 bytes hold codes 0 to 959, 0x2080 hold 0 to
// 0x40, and 0x80000 hold 4096 glyphs, where only the limit of 1024 codes can stop a cell.
struct OutOfRangeCase {
    int code;
    std::size_t pcg_bytes;
};

// Codes whose glyph lies past the "pcg" image, and codes past the 1024 of a bank however large
// the image, are skipped: no glyph is read, no key is formed.
constexpr OutOfRangeCase out_of_range_cases[] = {
    {960, 0x1E000}, {1023, 0x1E000}, {0xFFF, 0x1E000}, {1024, 0x80000}, {0xFFF, 0x80000}, {0x41, 0x2080},
};

TEST_F(BgLayerRendererTest, CodesPastTheGlyphRamOrTheKeyMapAreSkipped) {
    for (const OutOfRangeCase& entry : out_of_range_cases) {
        pcg.assign(entry.pcg_bytes, 0x11);
        clear_map();
        // Bank 15 is the last, so a key formed from code 1024 would be 16384, one past the 16 *
        // 1024 keys.
        put_cell(0, 0, 15, entry.code);
        put_cell(0, 1, 15, 0x40);  // the last glyph of the smallest image
        render();
        EXPECT_EQ(sprites(), (std::vector<Sprite>{{16, 0, 0}})) << entry.code << " " << entry.pcg_bytes;
        // The good tile keeps its slot from round to round, so the count does not grow.
        EXPECT_EQ(renderer.cache.slots_used(), 1);
    }
}

// The upper edge of both limits: 0x20000 / 128 is 1024 glyphs, and the key 16383 is the last there
// is. Its texels are all entry 0 with alpha 0, yet the sprite is drawn.
TEST_F(BgLayerRendererTest, LastGlyphOfALargerImageIsDrawn) {
    pcg.assign(0x20000, 0x00);
    put_cell(0, 0, 15, 1023);
    render();
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{0, 0, 0}}));
    EXPECT_EQ(renderer.cache.slots().at(0).key, 15 * 1024 + 1023);
}

TEST_F(BgLayerRendererTest, ShortBgImageReadsAsBlankPastItsEnd) {
    bg.resize(3);  // one whole cell and half of the next
    put_cell(0, 0, 0, 0x41);
    render();
    EXPECT_EQ(sprites(), (std::vector<Sprite>{{0, 0, 0}}));
}

// The map holds `count` distinct tiles in the first visible cells, in map order.
class BgLayerReplacementTest : public BgLayerRendererTest {
protected:
    // Spreads tiles over banks, 512 codes in each, starting past the blank 0x20. Tile 1025 is bank
    // 2, code 0x22, key 2082. It has to match the bank and code that put_tile() writes.
    static constexpr int key_of(int tile) { return tile / 512 * 1024 + 0x21 + tile % 512; }

    // Positions count along the 40 visible columns, so 1024 is row 25, column 24. The screen has
    // 1200 of them, enough to show more tiles than the atlas has slots.
    void put_tile(int tile, int position) { put_cell(position / 40, position % 40, tile / 512, 0x21 + tile % 512); }
    void put_tiles(int count) {
        clear_map();
        for (int tile = 0; tile < count; ++tile) put_tile(tile, tile);
    }
    // Compares places on an unscrolled screen: position 1024 is looked for at (384, 400).
    bool drawn_at(int position) const {
        const std::vector<Sprite> drawn = sprites();
        return std::any_of(drawn.begin(), drawn.end(), [&](const Sprite& sprite) {
            return sprite.x == position % 40 * 16 && sprite.y == position / 40 * 16;
        });
    }
};

TEST_F(BgLayerReplacementTest, TileBeyondAFullAtlasInOneFrameGetsNoSlot) {
    put_tiles(1025);
    render();
    EXPECT_EQ(renderer.cache.slots_used(), 1024);
    EXPECT_EQ(sprites().size(), 1024u);
    EXPECT_FALSE(drawn_at(1024));
    // A tile refused a slot leaves no key behind in the cache.
    EXPECT_EQ(renderer.cache.slot_of(key_of(1024)), -1);
    // Every slot was used in the frame before, so the next frame has none for it either.
    render();
    EXPECT_EQ(sprites().size(), 1024u);
    EXPECT_FALSE(drawn_at(1024));
}

TEST_F(BgLayerReplacementTest, SlotUnusedForTwoFramesIsReusedAndOneUsedLastFrameIsNot) {
    put_tiles(1024);
    render();  // frame 0 fills every slot
    // Tiles 0 and 5 leave the map; new tiles take their places.
    put_tile(1024, 0);
    put_tile(1025, 5);
    render();  // frame 1: slots 0 and 5 were used in frame 0
    EXPECT_FALSE(drawn_at(0));
    EXPECT_FALSE(drawn_at(5));
    EXPECT_EQ(renderer.cache.slot_of(key_of(1024)), -1);
    // Set while tile 1024 has no slot, so entry 9 can reach the atlas only if the glyph is read
    // when the slot is given in the next frame.
    put_glyph(0x21 + 1024 % 512, [](int, int) { return 9; });
    render();  // frame 2: they were last used two frames ago, first come first in slot order
    EXPECT_EQ(renderer.cache.slot_of(key_of(1024)), 0);
    EXPECT_EQ(renderer.cache.slot_of(key_of(1025)), 5);
    // A reused slot must forget its old tile, or tile 0 would be drawn with the texels of tile
    // 1024 when it comes back.
    EXPECT_EQ(renderer.cache.slot_of(key_of(0)), -1);
    EXPECT_EQ(renderer.cache.slot_of(key_of(5)), -1);
    EXPECT_TRUE(drawn_at(0));
    EXPECT_TRUE(drawn_at(5));
    EXPECT_EQ(texel32(slot_x(0), slot_y(0)), argb(2, 9));
    // The 1022 tiles that stayed, plus the two new ones.
    EXPECT_EQ(sprites().size(), 1024u);
}

}  // namespace
