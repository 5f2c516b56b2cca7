/*
 * Checks the synthetic ROM sets on which other ROM tests build. A patch gives a buffer a chosen
 * CRC-32, which lets made-up contents pass for the listed files. The board tests take an index
 * into `board_rom_sets`, build that board's set and compare it with the lists, also loading it
 * through `FileLoader` in both forms. The remaining tests look at the generated contents and at
 * the room the patch needs.
 */
#include "tests/support/romset/synthetic_rom_set.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include "rom/program_rom.h"
#include "rom/rom_sets.h"
#include "tests/rom/rom_test_folder.h"
#include "tests/support/romset/crc_patch.h"

namespace {

TEST(CrcPatch, GivesAnyTargetCrc) {
    std::mt19937 random(7);
    // A CRC-32 has 32 bits, so four free bytes are enough to reach any target; at size 4 the whole
    // buffer is patch. Each target is applied to the data left by the one before, so patching
    // again must work too.
    for (const std::size_t size : {4u, 5u, 100u, 4096u}) {
        std::vector<uint8_t> data(size);
        for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        for (const uint32_t target : {0u, 0xFFFFFFFFu, 0xD358EC20u, static_cast<uint32_t>(random())}) {
            patch_crc32(data, target);
            EXPECT_EQ(crc32_z(0, data.data(), data.size()), target) << size;
        }
    }
}

// Every listed file of every board, written in both forms, loads with its listed CRC.
class BoardSetTest : public ::testing::TestWithParam<int> {};

TEST_P(BoardSetTest, EveryListedFileLoadsCleanFromFolderAndZip) {
    const BoardRomSet& board = *board_rom_sets[GetParam()];
    const SyntheticRomSet set = SyntheticRomSet::for_board(board);
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        TemporaryFolder folder;
        if (zip) {
            // The files are written with upper-case names but requested by their listed names,
            // many of them lower-case, so the lookup has to ignore case.
            set.write_zip(folder.path(), NameCase::upper);
        } else {
            set.write_folder(folder.path(), NameCase::upper);
        }
        // `select_set` returns true for a zip and false for a folder, which confirms that the
        // intended form is being read.
        EXPECT_EQ(select_set(folder, set), zip);
        for (const SyntheticFile& file : set.files()) {
            SCOPED_TRACE(file.name);
            const int size = FileLoader::instance().file_size(file.name);
            // Asserted because the size sets the buffer below; a negative value would convert to a
            // huge unsigned length.
            ASSERT_EQ(size, static_cast<int>(file.size));
            std::vector<uint8_t> buffer(static_cast<std::size_t>(size));
            EXPECT_EQ(FileLoader::instance().load_file(file.name, buffer, file.crc), 0);
        }
    }
}

TEST_P(BoardSetTest, HoldsEveryFileOfTheBoardsLists) {
    const BoardRomSet& board = *board_rom_sets[GetParam()];
    const SyntheticRomSet set = SyntheticRomSet::for_board(board);
    // Four program files, one sound data file, four waves and two CG maps. The point and CG lists
    // end at a null name and are counted, so the rv1 boards come to 11 + 12 + 8 = 31 files.
    std::size_t expected = 4 + 1 + 4 + 2;
    for (const RomFile* f = board.graphics->point_roms; f->name; ++f) ++expected;
    for (const RomFile* f = board.graphics->cg_roms; f->name; ++f) ++expected;
    EXPECT_EQ(set.files().size(), expected);
    EXPECT_EQ(set.directory(), board.directory);
    EXPECT_EQ(set.file(board.program[0].name).size, 0x80000u);
    EXPECT_EQ(set.file(board.sound->data.name).size, 0x80000u);
    EXPECT_EQ(set.file(board.sound->waves[3].name).size, 0x100000u);
}

// The upper end is excluded, giving indices 0 to 5. A board added to `board_rom_sets` is tested
// here only once this range grows as well.
INSTANTIATE_TEST_SUITE_P(AllBoards, BoardSetTest, ::testing::Range(0, 6));

TEST(SyntheticRomSet, GraphicsRomsAreZeroApartFromTheirPatch) {
    const SyntheticRomSet set = SyntheticRomSet::for_board(rv1a_rom_set);
    for (const char* name : {"rv1pot-l0.bin", "rv1pot-u3.bin", "rv1cg5.bin", "rv1ccr-l.bin", "rv1ccr-h.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = set.bytes(set.file(name));
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end() - 4, [](uint8_t b) { return b == 0; }));
    }
    // One whole CG map page, whole CG tiles; the patch is beyond both.
    EXPECT_EQ(set.file("rv1ccr-l.bin").size / 0x20000, 1u);
    // Integer division drops the patch bytes: a size of 0x8004 still counts as one.
    EXPECT_EQ(set.file("rv1ccr-h.bin").size / 0x8000, 1u);
    // Whole tiles of 0x100 bytes leave a remainder of 4, which is the patch at the end.
    EXPECT_EQ(set.file("rv1cg0.bin").size % 0x100, 4u);
}

TEST(SyntheticRomSet, GeneratedFilesDifferFromEachOther) {
    const SyntheticRomSet set = SyntheticRomSet::for_board(rr1_rom_set);
    const std::vector<uint8_t> wave0 = set.bytes(set.file("RR1WAVE-0.BIN"));
    const std::vector<uint8_t> wave1 = set.bytes(set.file("RR1WAVE-1.BIN"));
    EXPECT_NE(wave0, wave1);
    EXPECT_NE(std::count(wave0.begin(), wave0.end(), 0), static_cast<long>(wave0.size()));
}

TEST(SyntheticRomSet, ContentsMustLeaveRoomForThePatch) {
    SyntheticRomSet set = SyntheticRomSet::for_board(rr1_rom_set);
    // The image must leave 16 bytes free, four for the patch of each file: 15 free bytes are
    // refused and 16 accepted.
    EXPECT_THROW(set.set_program_image(std::vector<uint8_t>(program_rom_size - 15)), std::invalid_argument);
    EXPECT_NO_THROW(set.set_program_image(std::vector<uint8_t>(program_rom_size - 16)));
    // A full-size sound image is accepted here. The lack of room shows only when `bytes` builds
    // the patched file.
    set.set_sound_data(std::vector<uint8_t>(sound_data_rom_size));
    EXPECT_THROW(set.bytes(set.file("RR1DATA.BIN")), std::invalid_argument);
    EXPECT_THROW(set.file("nothing.bin"), std::invalid_argument);
}

}  // namespace
