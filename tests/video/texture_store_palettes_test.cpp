/*
 * Checks how `TextureStore` keeps palettes and assigns them to map cells, without any texture
 * being made. One group feeds `refresh_palettes` a RAM image of three colour planes and checks the
 * colours and the dirty flags, which mark just the palettes whose colours changed. The other calls
 * `set_cell_palettes` and `update_cell_palettes` on rectangles of cells, whose arguments are page,
 * palette, mode, first row, end row, first column and end column. Since a new store starts with
 * every palette dirty, tests of the flags clear them first.
 */
#include "video/texture_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "video/gamma_table.h"

namespace {

// RAM holds a whole plane of red, then one of green, then one of blue. Entry e of palette p is at
// p * 256 + e in each.
constexpr std::size_t plane = TextureStore::palette_plane_bytes;

TEST(TextureStorePalettes, StartsWith128DirtyBlackPalettesAndNothingElse) {
    const TextureStore store;
    ASSERT_EQ(store.palettes.size(), 128u);
    for (const Palette& palette : store.palettes) {
        // Dirty from the start, so that a first upload does not pass any palette over.
        EXPECT_TRUE(palette.dirty);
        EXPECT_TRUE(std::ranges::all_of(palette.entries, [](const PaletteColor& c) { return c == PaletteColor{}; }));
    }
    EXPECT_TRUE(store.cg_tiles.empty());
    EXPECT_TRUE(store.cells.empty());
    EXPECT_TRUE(store.page_textures.empty());
    EXPECT_FALSE(store.pages_valid);
    EXPECT_EQ(store.palettes[0].entries[0].argb(), 0u);
}

TEST(TextureStorePalettes, AnEntryReadsAsTheColourWord) {
    // The initialiser runs blue, green, red, while the word has red highest and blue lowest.
    EXPECT_EQ((PaletteColor{0x33, 0x22, 0x11, 0}).argb(), 0x00112233u);
}

// Replaces the program's gamma table for one test.
class GammaTableOverride {
public:
    // The old table is copied in the initialiser list, before the body overwrites the shared one.
    explicit GammaTableOverride(const GammaTable& table) : saved(gamma_table()) { gamma_table() = table; }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~GammaTableOverride() { gamma_table() = saved; }
    // A copy would write the saved table back a second time, at the end of its own life.
    GammaTableOverride(const GammaTableOverride&) = delete;
    GammaTableOverride& operator=(const GammaTableOverride&) = delete;

private:
    // Held by value, since the table it came from is overwritten.
    GammaTable saved;
};

class RefreshPalettesTest : public testing::Test {
protected:
    // Each plane has its own pattern, so a swapped plane or wrong offset shows: red is the entry
    // number, green the palette number, and blue three times the position, cut to a byte.
    RefreshPalettesTest() : ram(3 * plane) {
        for (std::size_t i = 0; i < plane; ++i) {
            ram[i] = static_cast<uint8_t>(i);
            ram[plane + i] = static_cast<uint8_t>(i >> 8);
            ram[2 * plane + i] = static_cast<uint8_t>(i * 3);
        }
    }

    // Needed before checking flags, because the palettes of a new store are all dirty already.
    void clear_dirty() {
        for (Palette& palette : store.palettes) palette.dirty = false;
    }

    TextureStore store;
    std::vector<uint8_t> ram;
};

TEST_F(RefreshPalettesTest, ColoursComeFromTheThreePlanesThroughTheGammaTable) {
    GammaTable inverted;
    // Inverting makes a skipped lookup visible: no byte equals 255 minus itself.
    for (int i = 0; i < 256; ++i) inverted[static_cast<std::size_t>(i)] = static_cast<uint8_t>(255 - i);
    const GammaTableOverride gamma(inverted);
    // A colour put into palette 127 beforehand, to show that the refresh neither replaces nor
    // clears it.
    const PaletteColor marker{1, 2, 3, 0};
    store.palettes[127].entries.fill(marker);
    clear_dirty();

    store.refresh_palettes(ram);
    // The first palette, one in the middle and the last that the refresh writes.
    for (const int p : {0, 5, 126}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(store.palettes[static_cast<std::size_t>(p)].dirty);
        for (const int e : {0, 0x5A, 255}) {
            // Palette 5, entry 0x5A is position 0x55A: the planes hold red 90, green 5 and blue
            // 14, and the inverted table turns them into 165, 250 and 241.
            const std::size_t i = static_cast<std::size_t>(p * 256 + e);
            const PaletteColor expected{static_cast<uint8_t>(255 - ram[2 * plane + i]),
                                        static_cast<uint8_t>(255 - ram[plane + i]), static_cast<uint8_t>(255 - ram[i]),
                                        0};
            EXPECT_EQ(store.palettes[static_cast<std::size_t>(p)].entries[static_cast<std::size_t>(e)], expected);
        }
    }
    // The text layer's palette keeps its colours and stays clean.
    EXPECT_FALSE(store.palettes[127].dirty);
    EXPECT_TRUE(std::ranges::all_of(store.palettes[127].entries, [&](const PaletteColor& c) { return c == marker; }));
}

TEST_F(RefreshPalettesTest, OnlyPalettesThatChangeBecomeDirty) {
    // The first refresh brings in the pattern; the second sees the same RAM and must mark nothing.
    store.refresh_palettes(ram);
    clear_dirty();
    store.refresh_palettes(ram);
    EXPECT_TRUE(std::ranges::none_of(store.palettes, &Palette::dirty));

    // Flipping a bit guarantees a different byte. One byte is altered in each plane, so a change
    // in any one of the three has to be noticed.
    ram[plane + 5 * 256 + 17] ^= 0x40;  // green of palette 5, entry 17
    ram[2 * plane + 126 * 256] ^= 0x01;  // blue of palette 126, entry 0
    ram[0x7F00] ^= 0x80;                 // red of palette 127
    store.refresh_palettes(ram);
    for (int p = 0; p < 128; ++p) {
        SCOPED_TRACE(p);
        // Palette 127 stays clean although its RAM changed, because the refresh leaves it out.
        EXPECT_EQ(store.palettes[static_cast<std::size_t>(p)].dirty, p == 5 || p == 126);
    }
}

TEST_F(RefreshPalettesTest, ShortPaletteRamChangesNothing) {
    clear_dirty();
    // One byte short of three planes: the whole refresh is skipped, not just the missing entry.
    ram.resize(3 * plane - 1);
    store.refresh_palettes(ram);
    EXPECT_TRUE(std::ranges::none_of(store.palettes, &Palette::dirty));
    // Entry 1 is used because its RAM is not all zero (red 1, blue 3); entry 0 would look black
    // either way.
    EXPECT_EQ(store.palettes[0].entries[1], PaletteColor{});
}

class CellPalettesTest : public testing::Test {
protected:
    // Two pages, so that a write meant for one can be checked for spilling into the other.
    CellPalettesTest() { store.cells.assign(2 * TextureStore::cells_per_page, {}); }

    TextureCell& cell(int page, int row, int column) {
        // Pages follow one another, each stored row by row.
        return store.cells[static_cast<std::size_t>(page * TextureStore::cells_per_page +
                                                    row * TextureStore::cells_per_side + column)];
    }
    // The cells of a page that are in `palette`, as (row, column) pairs.
    std::vector<std::pair<int, int>> cells_in(int page, int palette) {
        // Filled row by row, so the expected lists below have to be in that order too.
        std::vector<std::pair<int, int>> found;
        for (int row = 0; row < 256; ++row) {
            for (int column = 0; column < 256; ++column) {
                if (cell(page, row, column).palette == palette) found.emplace_back(row, column);
            }
        }
        return found;
    }

    TextureStore store;
};

TEST_F(CellPalettesTest, CellsStartInPaletteOneModeZero) {
    const TextureCell& first = cell(0, 0, 0);
    EXPECT_EQ(first.attributes, 0);
    EXPECT_EQ(first.palette, 1);
    EXPECT_EQ(first.palette_mode, 0);
    EXPECT_EQ(first.code, 0);
}

TEST_F(CellPalettesTest, SetWritesTheRectangleOfItsPage) {
    // Ends are exclusive: rows 2 to 4 and columns 10 to 13 mean rows 2 and 3, columns 10 to 12.
    // Palette 9 and mode 3 are written together.
    store.set_cell_palettes(1, 9, 3, 2, 4, 10, 13);
    const std::vector<std::pair<int, int>> expected{{2, 10}, {2, 11}, {2, 12}, {3, 10}, {3, 11}, {3, 12}};
    EXPECT_EQ(cells_in(1, 9), expected);
    EXPECT_EQ(cell(1, 3, 12).palette_mode, 3);
    EXPECT_EQ(cell(1, 4, 12).palette_mode, 0);
    EXPECT_TRUE(cells_in(0, 9).empty());
}

TEST_F(CellPalettesTest, EndsAreCappedAt255) {
    // The end of 256 is cut to 255 and stays exclusive, so column 255 is not written; rows behave
    // the same way below.
    store.set_cell_palettes(0, 9, 0, 0, 1, 250, 256);
    const std::vector<std::pair<int, int>> columns{{0, 250}, {0, 251}, {0, 252}, {0, 253}, {0, 254}};
    EXPECT_EQ(cells_in(0, 9), columns);
    store.set_cell_palettes(1, 8, 0, 253, 300, 0, 1);
    const std::vector<std::pair<int, int>> rows{{253, 0}, {254, 0}};
    EXPECT_EQ(cells_in(1, 8), rows);
}

TEST_F(CellPalettesTest, RectanglesOutsideTheMapsWriteNothing) {
    // Pages 0 and 1 exist, so 2 is the first one past the end; a negative page is ignored as well.
    store.set_cell_palettes(2, 9, 0, 0, 4, 0, 4);
    store.set_cell_palettes(-1, 9, 0, 0, 4, 0, 4);
    EXPECT_FALSE(store.update_cell_palettes(5, 9, 0, 0, 4, 0, 4));
    // Negative starts begin at the page's edge.
    store.set_cell_palettes(0, 9, 0, -3, 1, -3, 1);
    // From -3 up to 1 leaves only row 0 and column 0.
    EXPECT_EQ(cells_in(0, 9), (std::vector<std::pair<int, int>>{{0, 0}}));
    // Once the single cell just written is put back, any cell not in palette 1 would come from the
    // calls outside the maps.
    store.cells[0].palette = 1;
    EXPECT_EQ(std::ranges::count_if(store.cells, [](const TextureCell& c) { return c.palette != 1; }), 0);
}

TEST_F(CellPalettesTest, UpdateWritesOnlyCellsOfAnotherPalette) {
    // Puts columns 0 and 1 in palette 4 with mode 2, so the update over columns 0 to 2 meets both
    // kinds of cell.
    store.set_cell_palettes(0, 4, 2, 0, 1, 0, 2);
    EXPECT_TRUE(store.update_cell_palettes(0, 4, 0, 0, 1, 0, 3));
    // The cells already in palette 4 keep their mode; the one that changed takes the new mode.
    EXPECT_EQ(cell(0, 0, 0).palette_mode, 2);
    EXPECT_EQ(cell(0, 0, 1).palette_mode, 2);
    EXPECT_EQ(cell(0, 0, 2).palette, 4);
    EXPECT_EQ(cell(0, 0, 2).palette_mode, 0);
    // A repeat finds every cell already in palette 4 and reports no change.
    EXPECT_FALSE(store.update_cell_palettes(0, 4, 0, 0, 1, 0, 3));
    // Row start and end are equal, so the rectangle is empty, even though the palette is a new
    // one.
    EXPECT_FALSE(store.update_cell_palettes(0, 7, 0, 0, 0, 0, 3));
    EXPECT_TRUE(store.update_cell_palettes(0, 7, 0, 0, 1, 2, 3));
    EXPECT_EQ(cell(0, 0, 2).palette, 7);
}

}  // namespace
