/*
 * Follows cells from the maps through `upload_dirty_pages` into the bytes of fake page textures,
 * in 24-bit, 16-bit and DXT1 form. A test creates textures with `init`, gives cells, sets
 * palettes, and usually calls `clear_dirty` so that only palettes it then marks cause work.
 * Besides the texels, it checks how often a page was unlocked, which rectangles were handed over,
 * and the progress text. The flags matter as well: they clear when an upload completes and stay
 * set when a page could not be locked, so the next upload tries again.
 */
#include "tests/video/texture_store_fixture.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "video/dxt1_encoder.h"

namespace {

// Lets the tests write colours as red, green, blue; `PaletteColor` takes them the other way round.
constexpr PaletteColor rgb(uint8_t red, uint8_t green, uint8_t blue) { return {blue, green, red, 0}; }

// Pages of 64 texels a side without reduction: 4 x 4 cells of 16 x 16 texels.
class TextureUploadTest : public TextureStoreTest {
protected:
    // Tile 0 is all 1; tile 1 holds row x 16 + col.
    void SetUp() override {
        // With tile 0 all 1, a cell of code 0 shows entry 1 of its palette throughout, so setting
        // that entry colours the whole cell.
        add_tile([](int, int) { return 1; });
        add_tile([](int row, int col) { return row * 16 + col; });
    }

    // R8G8B8 texel (x, y) of a page.
    PaletteColor rgb_texel(int page_index, int x, int y) {
        const std::vector<uint8_t>& bytes = page(page_index).texels();
        // Rows are found by the texture's pitch, which may be wider than the texels need. The
        // three bytes are blue, green, red, as in `PaletteColor`.
        const std::size_t at = static_cast<std::size_t>(y * store.texel_format.pitch + x * 3);
        return {bytes[at], bytes[at + 1], bytes[at + 2], 0};
    }
    uint16_t word_texel(int page_index, int x, int y) {
        const std::vector<uint8_t>& bytes = page(page_index).texels();
        const std::size_t at = static_cast<std::size_t>(y * store.texel_format.pitch + x * 2);
        // The low byte of a 16-bit texel comes first.
        return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    Dxt1Block block(int page_index, std::size_t index) {
        Dxt1Block result;
        // A DXT1 block is 8 bytes, and the blocks lie one after another with no gap between block
        // rows.
        std::copy_n(page(page_index).texels().begin() + static_cast<std::ptrdiff_t>(index * 8), 8, result.begin());
        return result;
    }
    // Whether every texel of the 16 x 16 cell at (column, row) of page 0 is `color`.
    bool cell_is(int column, int row, PaletteColor color) {
        // Valid for 24-bit pages without reduction only, since it takes 16 texels a side. Its
        // arguments are column then row, while `cell` takes row then column.
        for (int y = row * 16; y < row * 16 + 16; ++y) {
            for (int x = column * 16; x < column * 16 + 16; ++x) {
                if (rgb_texel(0, x, y) != color) return false;
            }
        }
        return true;
    }
    std::string upload() {
        // Returns what the upload prints: a `#` per page texture, a message for a failed lock and
        // a line end, or nothing if there was no work.
        return output_of([&] { store.upload_dirty_pages(); });
    }
};

TEST_F(TextureUploadTest, NothingHappensWhileEveryPageIsCurrent) {
    ASSERT_TRUE(init(64, 0, 2));
    give_cells(2);
    // After this call an upload has nothing left to do, even though the textures are new.
    clear_dirty();
    EXPECT_EQ(upload(), "");
    EXPECT_EQ(page(0).unlock_count(), 0);
}

TEST_F(TextureUploadTest, OnlyCellsOfDirtyPalettesAreEncodedEachPageLockedOnce) {
    ASSERT_TRUE(init(64, 0, 2));
    give_cells(2);
    store.palettes[1].entries[1] = rgb(40, 50, 60);
    store.palettes[2].entries[1] = rgb(10, 20, 30);
    // One cell in the top row and one in the bottom row of page 0, so that a second lock for the
    // second row would show in the count.
    cell(0, 0, 1).palette = 2;
    cell(0, 3, 2).palette = 2;
    clear_dirty();
    store.palettes[2].dirty = true;

    // Page 1 gets its mark too, although nothing in it is encoded.
    EXPECT_EQ(upload(), "##\n");
    EXPECT_TRUE(cell_is(1, 0, rgb(10, 20, 30)));
    EXPECT_TRUE(cell_is(2, 3, rgb(10, 20, 30)));
    // Palette 1 has a colour by now but is clean, so its cells keep the black the texture began
    // with.
    EXPECT_TRUE(cell_is(0, 0, rgb(0, 0, 0)));
    EXPECT_TRUE(cell_is(3, 3, rgb(0, 0, 0)));
    EXPECT_EQ(page(0).unlock_count(), 1);
    EXPECT_FALSE(page(0).locked());
    // Page 1 has no cell in palette 2, so it is not even locked.
    EXPECT_EQ(page(1).unlock_count(), 0);
    EXPECT_TRUE(store.pages_valid);
    EXPECT_TRUE(std::ranges::none_of(store.palettes, &Palette::dirty));

    // The upload cleared the flags, so a second call does not even print.
    EXPECT_EQ(upload(), "");
}

TEST_F(TextureUploadTest, CellsGivenAPaletteAfterAnUploadAreFoundByIt) {
    ASSERT_TRUE(init(64, 0, 1));
    give_cells(1);
    store.palettes[1].entries[1] = rgb(1, 1, 1);
    store.palettes[5].entries[1] = rgb(50, 60, 70);
    store.palettes[6].entries[1] = rgb(80, 90, 100);
    // A full upload first, so that the palette changes below come after the store has already gone
    // through the cells once.
    upload();
    // Rows 1-2, columns 2-3 to palette 5; then cell (3, 0) to palette 6 and cell (2, 3) back.
    store.set_cell_palettes(0, 5, 0, 1, 3, 2, 4);
    EXPECT_TRUE(store.update_cell_palettes(0, 6, 0, 3, 4, 0, 1));
    EXPECT_TRUE(store.update_cell_palettes(0, 1, 0, 2, 3, 3, 4));
    clear_dirty();
    store.palettes[5].dirty = true;
    store.palettes[6].dirty = true;
    upload();
    // Pairs of column and row: the 2 x 2 block less the cell that went back to palette 1.
    for (auto [column, row] : {std::pair{2, 1}, std::pair{3, 1}, std::pair{2, 2}}) {
        EXPECT_TRUE(cell_is(column, row, rgb(50, 60, 70))) << column << ", " << row;
    }
    EXPECT_TRUE(cell_is(0, 3, rgb(80, 90, 100)));
    // Still the colour of the first upload, as palette 1 is not dirty in the second.
    EXPECT_TRUE(cell_is(3, 2, rgb(1, 1, 1)));
    // Rows 1 to 3 follow one another: one rectangle over columns 0 to 3.
    EXPECT_EQ(page(0).handed_rects(), (std::vector<TexelRect>{{0, 16, 64, 48}}));

    // Palette 5's cells are moved away: changing it encodes nothing and locks nothing.
    store.set_cell_palettes(0, 1, 0, 1, 3, 2, 4);
    store.palettes[1].entries[1] = rgb(1, 1, 1);
    // Earlier uploads have unlocked the page already, so the check is that the count does not
    // rise.
    const int unlocks = page(0).unlock_count();
    clear_dirty();
    store.palettes[5].dirty = true;
    upload();
    EXPECT_EQ(page(0).unlock_count(), unlocks);
}

TEST_F(TextureUploadTest, MapsReplacedAfterAnUploadHaveTheirRowsFoundAgain) {
    ASSERT_TRUE(init(64, 0, 2));
    give_cells(1);
    upload();
    // A second page of cells appears, and a palette is given to cells of it.
    give_cells(2);
    // Page 1 had no cells during the first upload, so whatever was found out about the maps then
    // cannot include this one.
    store.set_cell_palettes(1, 5, 0, 0, 1, 0, 1);
    store.palettes[5].entries[1] = rgb(7, 8, 9);
    clear_dirty();
    store.palettes[5].dirty = true;
    upload();
    EXPECT_EQ(rgb_texel(1, 0, 0), rgb(7, 8, 9));
    // The rectangles are those of the latest upload: just the single cell.
    EXPECT_EQ(page(1).handed_rects(), (std::vector<TexelRect>{{0, 0, 16, 16}}));
}

TEST_F(TextureUploadTest, OnlyTheRectanglesOfChangedCellsReachTheDevice) {
    struct RectCase {
        const char* name;
        int reduction;
        int texture_format;
        std::vector<std::pair<int, int>> cells;  // (row, column) in palette 2
        std::vector<TexelRect> handed;
    };
    // In the first case rows 0 and 1 touch and reach from column 1 to column 3, so they give x 16,
    // width 48, height 32. Row 2 is unchanged, which leaves row 3 a rectangle of its own.
    const RectCase cases[] = {
        // Rows that follow one another are one rectangle over all their changed columns.
        {"rows 0-1 and row 3", 0, 0, {{0, 1}, {1, 3}, {3, 0}}, {{16, 0, 48, 32}, {0, 48, 16, 16}}},
        {"a lone cell", 0, 1, {{2, 2}}, {{32, 32, 16, 16}}},
        // At reduction 1 a cell is 8 texels a side: whole DXT1 blocks still.
        {"reduced DXT1", 1, 2, {{1, 1}, {1, 2}}, {{8, 8, 16, 8}}},
    };
    for (const RectCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Page and cell shrink together, so there are 4 x 4 cells at either reduction.
        ASSERT_TRUE(init(64 >> entry.reduction, entry.reduction, 1, entry.texture_format));
        give_cells(1);
        for (auto [row, column] : entry.cells) cell(0, row, column).palette = 2;
        upload();
        // A new texture is handed over whole, in one rectangle; the changed cells count only from
        // the next upload on.
        EXPECT_EQ(page(0).handed_rects(), (std::vector<TexelRect>{{0, 0, 64u >> entry.reduction, 64u >> entry.reduction}}));
        clear_dirty();
        store.palettes[2].dirty = true;
        upload();
        EXPECT_EQ(page(0).handed_rects(), entry.handed);
    }
}

TEST_F(TextureUploadTest, NewTexturesGetEveryCell) {
    ASSERT_TRUE(init(64, 0, 2));
    give_cells(2);
    store.palettes[1].entries[1] = rgb(40, 50, 60);
    // `clear_dirty` is not called here, so both pages are encoded in full.
    EXPECT_EQ(upload(), "##\n");
    EXPECT_TRUE(cell_is(0, 0, rgb(40, 50, 60)));
    EXPECT_TRUE(cell_is(3, 3, rgb(40, 50, 60)));
    EXPECT_EQ(page(1).unlock_count(), 1);
    EXPECT_EQ(rgb_texel(1, 63, 63), rgb(40, 50, 60));
}

TEST_F(TextureUploadTest, RgbCellsAreTurnedAndColouredThroughTheirMode) {
    ASSERT_TRUE(init(64, 0, 1));
    give_cells(1);
    for (int i = 0; i < Palette::entry_count; ++i) {
        // Red carries the entry number, so the red read back tells which entry was used.
        store.palettes[1].entries[static_cast<std::size_t>(i)] = rgb(static_cast<uint8_t>(i), 7, 9);
    }
    TextureCell& turned = cell(0, 1, 2);
    turned.code = 1;
    turned.attributes = TextureCell::flip_horizontal;
    TextureCell& moded = cell(0, 2, 3);
    moded.code = 1;
    moded.palette_mode = 3;
    upload();
    // Output texel (row 5, column 0) of the flipped cell shows tile texel (5, 15).
    EXPECT_EQ(rgb_texel(0, 32, 16 + 5), rgb(5 * 16 + 15, 7, 9));
    // The other end of the same row: output column 15 shows tile column 0.
    EXPECT_EQ(rgb_texel(0, 32 + 15, 16 + 5), rgb(5 * 16, 7, 9));
    // Mode 3: tile value 0x5A (row 5, column 10) selects entry 234.
    EXPECT_EQ(rgb_texel(0, 48 + 10, 32 + 5), rgb(234, 7, 9));
}

TEST_F(TextureUploadTest, SixteenBitTexelsTakeTheChannelsHighBits) {
    ASSERT_TRUE(init(64, 0, 1, 1));
    give_cells(1);
    store.palettes[1].entries[1] = rgb(0xFF, 0x80, 0x18);
    upload();
    // Red 0xFF fills its 5 bits, green 0x80 becomes 32 of 63, and blue 0x18 becomes 3 of 31.
    EXPECT_EQ(word_texel(0, 0, 0), 0xF800 | 0x0400 | 0x0003);
    EXPECT_EQ(word_texel(0, 63, 63), 0xF800 | 0x0400 | 0x0003);
}

TEST_F(TextureUploadTest, ReducedCellsAreEncodedAtTheirReducedPlace) {
    // 32 texels a side at reduction 1: 4 x 4 cells of 8 x 8 texels.
    ASSERT_TRUE(init(32, 1, 1));
    give_cells(1);
    for (int i = 0; i < Palette::entry_count; ++i) {
        store.palettes[1].entries[static_cast<std::size_t>(i)] = rgb(static_cast<uint8_t>(i), 0, 0);
    }
    cell(0, 1, 2).code = 1;
    upload();
    // Texel (1, 2) of the cell averages tile values 36, 37, 52 and 53.
    EXPECT_EQ(rgb_texel(0, 16 + 2, 8 + 1), rgb(44, 0, 0));
    // The cell's last texel covers the last four of the tile: 986 / 4 gives 246.
    EXPECT_EQ(rgb_texel(0, 16 + 7, 8 + 7), rgb((238 + 239 + 254 + 255) / 4, 0, 0));
}

TEST_F(TextureUploadTest, DxtOneCellsFillTheirBlocksOfTheDenseArray) {
    // 16 blocks a block row; cell (column 2, row 1) starts at block row 4, block column 8.
    ASSERT_TRUE(init(64, 0, 1, 2));
    give_cells(1);
    store.palettes[1].entries[1] = rgb(200, 100, 50);
    store.palettes[2].entries[1] = rgb(255, 255, 255);
    cell(0, 1, 2).palette = 2;
    clear_dirty();
    store.palettes[2].dirty = true;
    upload();
    // First colour 0xFFFF, second colour 0, and all sixteen 2-bit indices 0, which select the
    // first colour.
    const Dxt1Block white{0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    for (std::size_t by = 0; by < 4; ++by) {
        // A cell is 4 x 4 blocks; its first is block 4 * 16 + 8 = 72.
        for (std::size_t bx = 0; bx < 4; ++bx) EXPECT_EQ(block(0, (4 + by) * 16 + 8 + bx), white);
    }
    // The blocks just left, right, below and above the cell: their palette is clean, so they must
    // still be zero.
    EXPECT_EQ(block(0, 4 * 16 + 7), Dxt1Block{});
    EXPECT_EQ(block(0, 4 * 16 + 12), Dxt1Block{});
    EXPECT_EQ(block(0, 8 * 16 + 8), Dxt1Block{});
    EXPECT_EQ(block(0, 3 * 16 + 8), Dxt1Block{});
}

TEST_F(TextureUploadTest, DxtOneBlocksFollowTheTurnedCell) {
    // Tile 2: black (0) in columns 0-7, white (1) in 8-15; the flip puts white in the first blocks.
    add_tile([](int, int col) { return col < 8 ? 0 : 1; });
    ASSERT_TRUE(init(64, 0, 1, 2));
    give_cells(1);
    store.palettes[1].entries[1] = rgb(255, 255, 255);
    cell(0, 0, 0).code = 2;
    cell(0, 0, 1).code = 2;
    cell(0, 0, 1).attributes = TextureCell::flip_horizontal;
    upload();
    const Dxt1Block white{0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    // Tile columns 0 to 3 make block 0 and columns 12 to 15 block 3. In the flipped cell, blocks 4
    // to 7, the order is reversed.
    EXPECT_EQ(block(0, 0), Dxt1Block{});
    EXPECT_EQ(block(0, 3), white);
    EXPECT_EQ(block(0, 4), white);
    EXPECT_EQ(block(0, 7), Dxt1Block{});
}

TEST_F(TextureUploadTest, ReducedDxtOneCellsHaveFewerBlocks) {
    // 32 texels a side at reduction 1: 8 blocks a block row, cells of 2 x 2 blocks.
    ASSERT_TRUE(init(32, 1, 1, 2));
    give_cells(1);
    store.palettes[2].entries[1] = rgb(255, 255, 255);
    cell(0, 1, 1).palette = 2;
    clear_dirty();
    store.palettes[2].dirty = true;
    upload();
    const Dxt1Block white{0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    // Cell row 1, column 1 starts at block row 2, block column 2: 2 * 8 + 2 = 18, with 26 one
    // block row below. The next line checks the neighbours on all four sides.
    for (const std::size_t index : {18u, 19u, 26u, 27u}) EXPECT_EQ(block(0, index), white);
    for (const std::size_t index : {17u, 20u, 10u, 34u}) EXPECT_EQ(block(0, index), Dxt1Block{});
}

TEST_F(TextureUploadTest, PagesPastTheMapsAreLeftAlone) {
    ASSERT_TRUE(init(64, 0, 3));
    give_cells(1);
    store.palettes[1].entries[1] = rgb(1, 2, 3);
    // Three textures but one page of cells: the others get a progress mark, no lock, and do not
    // keep the pages from becoming valid.
    EXPECT_EQ(upload(), "###\n");
    EXPECT_EQ(page(0).unlock_count(), 1);
    EXPECT_EQ(page(1).unlock_count(), 0);
    EXPECT_EQ(page(2).unlock_count(), 0);
    EXPECT_TRUE(store.pages_valid);
}

TEST_F(TextureUploadTest, CodesPastTheTilesShowABlankTile) {
    ASSERT_TRUE(init(64, 0, 1));
    give_cells(1);
    store.palettes[1].entries[0] = rgb(1, 2, 3);
    store.palettes[1].entries[1] = rgb(4, 5, 6);
    // Tiles 0 and 1 exist, so 2 is the first code past them and 0xFFFF the furthest.
    cell(0, 0, 1).code = 2;
    cell(0, 0, 2).code = 0xFFFF;
    upload();
    EXPECT_TRUE(cell_is(0, 0, rgb(4, 5, 6)));
    // A blank tile is all index 0, so it shows entry 0 of the cell's palette, not a fixed black.
    EXPECT_TRUE(cell_is(1, 0, rgb(1, 2, 3)));
    EXPECT_TRUE(cell_is(2, 0, rgb(1, 2, 3)));
}

TEST_F(TextureUploadTest, APaletteByteNamesOneOf128Palettes) {
    ASSERT_TRUE(init(64, 0, 1));
    give_cells(1);
    store.palettes[1].entries[1] = rgb(4, 5, 6);
    // Only the low 7 bits count: 0x81 names palette 1, and the cell must also be found when that
    // palette is dirty.
    cell(0, 0, 0).palette = 0x81;
    clear_dirty();
    store.palettes[1].dirty = true;
    upload();
    EXPECT_TRUE(cell_is(0, 0, rgb(4, 5, 6)));
}

TEST_F(TextureUploadTest, APageThatCannotBeLockedIsTriedAgain) {
    ASSERT_TRUE(init(64, 0, 2));
    give_cells(2);
    store.palettes[1].entries[1] = rgb(4, 5, 6);
    page(0).lose();
    // The failure does not stop the loop: page 1 is still encoded after the message.
    EXPECT_EQ(upload(), "#lock に失敗!\n#\n");
    EXPECT_EQ(page(0).unlock_count(), 0);
    EXPECT_EQ(rgb_texel(1, 0, 0), rgb(4, 5, 6));
    EXPECT_FALSE(store.pages_valid);
    // Cleared flags would lose page 0's update, so the palette stays dirty and the next upload
    // encodes both pages again.
    EXPECT_TRUE(store.palettes[1].dirty);

    store.restore_lost_textures();
    EXPECT_EQ(upload(), "##\n");
    EXPECT_EQ(rgb_texel(0, 0, 0), rgb(4, 5, 6));
    EXPECT_TRUE(store.pages_valid);
    EXPECT_FALSE(store.palettes[1].dirty);
}

TEST_F(TextureUploadTest, APageWithoutDirtyCellsIsNotLocked) {
    ASSERT_TRUE(init(64, 0, 2));
    give_cells(2);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) cell(1, row, column).palette = 3;
    }
    clear_dirty();
    store.palettes[1].dirty = true;
    // The lost page would fail if it were locked. Its cells are all in palette 3, which is clean,
    // so no failure is printed and the pages become valid.
    page(1).lose();
    EXPECT_EQ(upload(), "##\n");
    EXPECT_TRUE(store.pages_valid);
}

TEST_F(TextureUploadTest, ReleasedPagesAreNotWritten) {
    ASSERT_TRUE(init(64, 0, 1));
    give_cells(1);
    store.release_page_textures();
    // A released texture fails in the same way as a lost one: a message, and the pages stay
    // invalid.
    EXPECT_EQ(upload(), "#lock に失敗!\n\n");
    EXPECT_FALSE(store.pages_valid);
}

}  // namespace
