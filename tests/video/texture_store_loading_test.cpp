/*
 * Runs `TextureStore`'s loaders for tile ROMs, tile maps and palettes against synthetic files on
 * disk and checks the tiles, cells and palettes they leave behind. A test first describes its
 * files with `add` or the map helpers, then calls `select`, which writes the set and points the
 * shared `FileLoader` at it, and only then loads. Failures show in one of three ways: an
 * `EmulationError` caught by `error_of`, a box kept by the recorder, or a false result. The main
 * suite runs once from a folder and once from an archive, while two aliased suites hold the cases
 * that suit just one of these sources.
 */
#include "video/texture_store.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bus/emulation_error.h"
#include "rom/file_loader.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/romset/synthetic_rom_set.h"
#include "tests/support/romset/temporary_folder.h"
#include "video/graphics_rom_file.h"

namespace {

using Box = MessageBoxRecorder::Box;

// Bytes of map file per page of cells: two a cell in the low map and half a byte in the high map,
// so 0x20000 / 2 and 0x8000 * 2 both give 0x10000 cells.
constexpr uint32_t low_map_page = 0x20000;
constexpr uint32_t high_map_page = 0x8000;

// Graphics files of a synthetic set, written to a folder or, with the parameter set, an archive.
class GraphicsLoadingTest : public testing::TestWithParam<bool> {
protected:
    SyntheticFile& add(std::string name, uint32_t crc, uint32_t size) {
        return set.add_file(std::move(name), crc, size, false);
    }

    // Writes the set and selects it in the one `FileLoader`.
    void select() {
        // The parameter picks the container alone; the files and the later expectations stay the
        // same for both.
        if (GetParam()) {
            set.write_zip(folder.path());
        } else {
            set.write_folder(folder.path());
        }
        // The loader is one object for the whole program, so each test has to point it at its own
        // set before loading.
        FileLoader::instance().set_directory((folder.path() / set.directory()).string());
    }

    // The text of the `EmulationError` the call throws.
    template <class Call>
    static std::string error_of(Call call) {
        // Other exception types are not caught here and fail the test. A call that returns
        // normally yields "no error", which matches none of the expected messages.
        try {
            call();
        } catch (const EmulationError& error) {
            return error.what();
        }
        return "no error";
    }

    // A low map of `pages` pages whose cell i has code(i), and its 4 patch bytes.
    template <class Code>
    void add_low_map(uint32_t pages, Code code) {
        // The reference is filled after the file is registered, so all contents must be in place
        // before `select` writes them.
        SyntheticFile& low = add("low.bin", 0x1111, pages * low_map_page + 4);
        for (uint32_t i = 0; i < pages * low_map_page / 2; ++i) {
            // Codes are stored low byte first: 0xC123 becomes the bytes 0x23, 0xC1.
            const uint16_t value = code(i);
            low.contents.push_back(static_cast<uint8_t>(value));
            low.contents.push_back(static_cast<uint8_t>(value >> 8));
        }
    }
    // `bytes` leaves out the 4 patch bytes. The name and CRC here must agree with those
    // `load_maps` asks for.
    SyntheticFile& add_high_map(uint32_t bytes) { return add("high.bin", 0x2222, bytes + 4); }

    bool load_maps(bool mode2048) { return store.load_cg_maps("low.bin", 0x1111, "high.bin", 0x2222, mode2048); }
    // `at` makes a map that came out too short throw instead of reading past the end.
    const TextureCell& cell(std::size_t index) const { return store.cells.at(index); }

    // Declared first and so destroyed last, after the store and the recorder.
    TemporaryFolder folder;
    SyntheticRomSet set{"roms/texstore"};
    MessageBoxRecorder recorder;
    TextureStore store;
};

TEST_P(GraphicsLoadingTest, CgRomsAppendTheirWholeTilesInListOrder) {
    SyntheticFile& first = add("cg0.bin", 0xA0A0A0A0, 16 * 256 + 4);
    // Every byte of a tile holds the tile's own number, so a byte read back tells which tile it
    // came from.
    for (int tile = 0; tile < 16; ++tile) first.contents.insert(first.contents.end(), 256, static_cast<uint8_t>(tile));
    // The extra 200 bytes are less than a tile: (512 + 200) / 256 gives 2 tiles. The name is in
    // capitals while the list asks for it in small letters, and it must still be found.
    add("CG1.BIN", 0xB1B1B1B1, 2 * 256 + 200).contents.assign(2 * 256, 0xEE);
    select();
    // The entry with a null name ends the list.
    const RomFile list[] = {{"cg0.bin", 0xA0A0A0A0}, {"cg1.bin", 0xB1B1B1B1}, {nullptr, 0}};
    ASSERT_TRUE(store.load_cg_roms(list));
    // 16 tiles of the first file and 2 of the second; neither the 4 patch bytes nor the 200 odd
    // bytes add a tile.
    ASSERT_EQ(store.cg_tiles.size(), 18u * 256);
    EXPECT_EQ(store.cg_tiles[5 * 256 + 17], 5);
    EXPECT_EQ(store.cg_tiles[15 * 256 + 255], 15);
    EXPECT_EQ(store.cg_tiles[16 * 256], 0xEE);
    EXPECT_EQ(store.cg_tiles[18 * 256 - 1], 0xEE);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_P(GraphicsLoadingTest, ACrcMismatchWarnsAndLoadsAnyway) {
    SyntheticFile& rom = add("cg0.bin", 0xA0A0A0A0, 256 + 4);
    rom.contents.assign(256, 0x42);
    // The file is written with a CRC other than the one asked for, which must cost a warning box
    // but not the load.
    rom.match_crc = false;
    select();
    EXPECT_TRUE(store.load_cg_rom("cg0.bin", 0xA0A0A0A0));
    EXPECT_EQ(recorder.boxes, (std::vector<Box>{{"cg0.bin : crc error.", "warning"}}));
    ASSERT_EQ(store.cg_tiles.size(), 256u);
    EXPECT_EQ(store.cg_tiles[0], 0x42);
}

TEST_P(GraphicsLoadingTest, AMissingFileThrowsItsName) {
    add("cg0.bin", 0xA0A0A0A0, 256 + 4);
    select();
    const RomFile list[] = {{"cg0.bin", 0xA0A0A0A0}, {"cg9.bin", 0}, {nullptr, 0}};
    EXPECT_EQ(error_of([&] { store.load_cg_roms(list); }), "cg9.bin not found.");
    // The file listed before the missing one was already appended, and the throw does not take its
    // tile back.
    EXPECT_EQ(store.cg_tiles.size(), 256u);
    // The low map's name exists in the set, so the error has to come from the high map.
    EXPECT_EQ(error_of([&] { store.load_cg_maps("cg0.bin", 0, "high.bin", 0, false); }), "high.bin not found.");
    // Reading a file the size query did not look at is worded without the space.
    std::vector<uint8_t> buffer(16);
    EXPECT_EQ(error_of([&] { load_graphics_rom("gone.bin", buffer, 0); }), "gone.binnot found.");
}

TEST_P(GraphicsLoadingTest, LowMapCodesAndHighMapAttributes) {
    // The codes run through all 16 bits, the top two included, because outside 2048 mode they must
    // come through unmasked. Cell 0x1235 gets 0x7F73 + 0xC000, cut to 0x3F73.
    add_low_map(2, [](uint32_t i) { return static_cast<uint16_t>(i * 7 + 0xC000); });
    SyntheticFile& high = add_high_map(2 * high_map_page);
    for (uint32_t k = 0; k < 2 * high_map_page; ++k) high.contents.push_back(static_cast<uint8_t>(k * 13 + 0x10));
    select();
    ASSERT_TRUE(load_maps(false));
    ASSERT_EQ(store.cells.size(), 2u * TextureStore::cells_per_page);
    EXPECT_EQ(store.map_page_count(), 2);
    // Picks both cells of the first byte, an odd cell inside page 0, the first cell of page 1 and
    // the last cell of all.
    for (const uint32_t i : {0u, 1u, 0x1235u, 0x10000u, 0x1FFFFu}) {
        SCOPED_TRACE(i);
        // One high map byte serves two cells. Byte 0 is 0x10, so cell 0 takes its upper half, 1,
        // and cell 1 its lower half, 0.
        const uint8_t bits = static_cast<uint8_t>(i / 2 * 13 + 0x10);
        EXPECT_EQ(cell(i).code, static_cast<uint16_t>(i * 7 + 0xC000));
        EXPECT_EQ(cell(i).attributes, i % 2 == 0 ? bits >> 4 : bits & 0x0F);
        // The map files carry no palette, so loaded cells keep the starting palette and mode.
        EXPECT_EQ(cell(i).palette, 1);
        EXPECT_EQ(cell(i).palette_mode, 0);
    }
}

TEST_P(GraphicsLoadingTest, In2048ModeTheHighMapGivesBit14) {
    add_low_map(1, [](uint32_t i) { return static_cast<uint16_t>(i == 0 ? 0xC123 : i == 1 ? 0x8001 : 0xFFFF); });
    SyntheticFile& high = add_high_map(high_map_page);
    // Half a byte a cell, upper half first: cells 0 to 9 get 1, F, 0, 0, E, 0, 1, 0, 0, 1.
    high.contents = {0x1F, 0x00, 0xE0, 0x10, 0x01};
    select();
    ASSERT_TRUE(load_maps(true));
    // Each cell takes bit 14 from its own nibble's low bit: bit 4 for the even cell, bit 0 for the odd.
    EXPECT_EQ(cell(6).code, 0x7FFF);
    EXPECT_EQ(cell(7).code, 0x3FFF);
    EXPECT_EQ(cell(8).code, 0x3FFF);
    EXPECT_EQ(cell(9).code, 0x7FFF);
    // The low map's top two bits are dropped before bit 14 is put in: 0xC123 keeps 0x0123, and the
    // low bit of nibble 1 adds 0x4000.
    EXPECT_EQ(cell(0).code, 0x4123);
    EXPECT_EQ(cell(0).attributes, 1);
    EXPECT_EQ(cell(1).code, 0x4001);
    // The attributes keep the whole nibble, including the bit that also went into the code.
    EXPECT_EQ(cell(1).attributes, 0x0F);
    EXPECT_EQ(cell(2).code, 0x3FFF);
    EXPECT_EQ(cell(3).code, 0x3FFF);
    EXPECT_EQ(cell(4).code, 0x3FFF);
    EXPECT_EQ(cell(4).attributes, 0x0E);
    EXPECT_EQ(cell(5).attributes, 0);
}

TEST_P(GraphicsLoadingTest, AShortHighMapLeavesTheCellsItDoesNotReach) {
    add_low_map(1, [](uint32_t) { return uint16_t{0x0101}; });
    // 0x100 bytes of 0xFF plus the 4 patch bytes cover 0x104 * 2 = 0x208 cells of a page of
    // 0x10000.
    add_high_map(0x100).contents.assign(0x100, 0xFF);
    select();
    ASSERT_TRUE(load_maps(true));
    EXPECT_EQ(cell(0x1FF).attributes, 0x0F);
    // The file's last 4 bytes reach cells 0x200 to 0x207; none past them is touched.
    for (std::size_t i = 0x208; i < store.cells.size(); i += 0x3F1) {
        EXPECT_EQ(cell(i).attributes, 0);
        EXPECT_EQ(cell(i).code, 0x0101);
    }
    // The stride of 0x3F1 does not land on the last cell, so it is checked on its own.
    EXPECT_EQ(cell(store.cells.size() - 1).attributes, 0);
}

TEST_P(GraphicsLoadingTest, TheLowMapIsInPlaceBeforeTheHighMapIsRead) {
    add_low_map(1, [](uint32_t i) { return static_cast<uint16_t>(i); });
    // No high map was added, so the load throws midway, after the low map's cells have been made.
    select();
    EXPECT_EQ(error_of([&] { load_maps(false); }), "high.bin not found.");
    ASSERT_EQ(store.cells.size(), std::size_t{TextureStore::cells_per_page});
    EXPECT_EQ(cell(0x1234).code, 0x1234);
}

TEST_P(GraphicsLoadingTest, ALowMapOfLessThanAPageHasNoPages) {
    // Two bytes under a full page: page counts round down, here to 0, and the load still succeeds.
    add("low.bin", 0x1111, low_map_page - 2);
    add_high_map(high_map_page);
    select();
    ASSERT_TRUE(load_maps(false));
    EXPECT_TRUE(store.cells.empty());
    // With no cells to write, both palette calls must return without touching anything, and the
    // update reports no change.
    store.set_cell_palettes(0, 3, 0, 0, 10, 0, 10);
    EXPECT_FALSE(store.update_cell_palettes(0, 3, 0, 0, 10, 0, 10));
}

TEST_P(GraphicsLoadingTest, PaletteFilesFillPalettesInOrder) {
    SyntheticFile& file = add("colors.bin", 0x3333, 2 * 768 + 100);
    for (int i = 0; i < 2 * 768; ++i) file.contents.push_back(static_cast<uint8_t>(i * 5));
    select();
    // A new store has all its palettes dirty, so they are cleared to show which ones the load
    // marks.
    for (Palette& palette : store.palettes) palette.dirty = false;
    ASSERT_TRUE(store.load_palette_file("colors.bin"));
    const auto byte = [](int i) { return static_cast<uint8_t>(i * 5); };
    // The file holds red, green, blue, while `PaletteColor` lists blue first; hence bytes 2, 1, 0.
    EXPECT_EQ(store.palettes[0].entries[0], (PaletteColor{byte(2), byte(1), byte(0), 0}));
    // Entry 255 of palette 1 starts at byte 768 + 255 * 3 = 1533.
    EXPECT_EQ(store.palettes[1].entries[255], (PaletteColor{byte(1535), byte(1534), byte(1533), 0}));
    EXPECT_TRUE(store.palettes[0].dirty);
    EXPECT_TRUE(store.palettes[1].dirty);
    // The part-palette at the end is not read.
    EXPECT_FALSE(store.palettes[2].dirty);
    EXPECT_EQ(store.palettes[2].entries[0], PaletteColor{});
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_P(GraphicsLoadingTest, APaletteFileOfMorePalettesThanThereAreFillsThemAll) {
    // Two palettes more than the store's 128; the surplus is ignored and the array must not grow.
    add("colors.bin", 0x3333, 130 * 768 + 4).contents.assign(130 * 768, 0x77);
    select();
    ASSERT_TRUE(store.load_palette_file("colors.bin"));
    ASSERT_EQ(store.palettes.size(), 128u);
    EXPECT_EQ(store.palettes[127].entries[255], (PaletteColor{0x77, 0x77, 0x77, 0}));
}

TEST_P(GraphicsLoadingTest, AMissingPaletteFileIsNoError) {
    add("cg0.bin", 0, 256 + 4);
    select();
    // Unlike a missing tile ROM or map, a missing palette file gives a plain false, with no
    // exception and no box.
    EXPECT_FALSE(store.load_palette_file("colors.bin"));
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(store.palettes[0].entries[0], PaletteColor{});
}

// Bool() runs each test of the suite with false and with true, and the lambda turns the value into
// a readable test name.
INSTANTIATE_TEST_SUITE_P(Sources, GraphicsLoadingTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Zip" : "Folder"; });

using GraphicsFolderTest = GraphicsLoadingTest;

// A file far larger than any set's, most of it a hole in the file system: only what the tile codes
// reach is read, so the loader's buffer is that size and the CRC over it no longer matches.
TEST_P(GraphicsFolderTest, OfAFileLargerThanTheTileCodesReachOnlyTheirTilesAreRead) {
    add("cg0.bin", 0xA0A0A0A0, 256 + 4).contents.assign(256, 0x42);
    select();
    // Lengthens the file already written without writing its new bytes, so `select` has to come
    // first.
    std::filesystem::resize_file(set.folder_path(folder.path()) / "cg0.bin", lying_entry_size);
    // The size query itself is capped at the limit, which is what bounds the buffer of the load
    // below.
    ASSERT_EQ(graphics_rom_size("cg0.bin", TextureStore::max_cg_rom_bytes), TextureStore::max_cg_rom_bytes);
    EXPECT_TRUE(store.load_cg_rom("cg0.bin", 0xA0A0A0A0));
    EXPECT_EQ(store.cg_tiles.size(), TextureStore::max_cg_rom_bytes);
    EXPECT_EQ(store.cg_tiles[0], 0x42);
    EXPECT_EQ(recorder.boxes, (std::vector<Box>{{"cg0.bin : crc error.", "warning"}}));
}

// The alias gives these tests a suite name of their own, so they are instantiated separately and
// for the folder alone.
INSTANTIATE_TEST_SUITE_P(Folder, GraphicsFolderTest, testing::Values(false));

using GraphicsArchiveTest = GraphicsLoadingTest;

TEST_P(GraphicsArchiveTest, AnEntryThatCannotBeUnpackedThrows) {
    SyntheticFile& rom = add("cg0.bin", 0xA0A0A0A0, 256 + 4);
    // The entry is present but its compressed data is broken, so it is found and then fails while
    // being unpacked.
    rom.zip_fault = ZipEntryFault::corrupt_stream;
    select();
    EXPECT_EQ(error_of([&] { store.load_cg_rom("cg0.bin", 0xA0A0A0A0); }), "cg0.bin : unzip error.");
    // The failed load must leave no part of a tile behind, and it reports by exception only.
    EXPECT_TRUE(store.cg_tiles.empty());
    EXPECT_TRUE(recorder.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Zip, GraphicsArchiveTest, testing::Values(true));

}  // namespace
