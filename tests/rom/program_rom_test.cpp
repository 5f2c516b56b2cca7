/*
 * Checks how four program ROM files combine into one big-endian image, and that a file with a
 * wrong CRC stops the load. The first test interleaves patterned buffers directly. The fixture
 * tests go the longer way: a short program is split into a synthetic board set, written to disk,
 * selected in the loader and read back through the board's program list.
 */
#include "rom/program_rom.h"

#include <gtest/gtest.h>

#include <vector>

#include "bus/emulation_error.h"
#include "rom/rom_sets.h"
#include "tests/rom/rom_test_folder.h"

namespace {

// Reads a long with its highest byte first, so 10 02 00 00 gives 0x10020000. `address` counts
// bytes, and `address + 3` must still lie inside the image.
uint32_t long_at(const std::vector<uint8_t>& image, uint32_t address) {
    return uint32_t{image[address]} << 24 | uint32_t{image[address + 1]} << 16 | uint32_t{image[address + 2]} << 8 |
           image[address + 3];
}

TEST(ProgramRom, FileKSuppliesByteKOfEveryLong) {
    std::vector<std::vector<uint8_t>> files(4, std::vector<uint8_t>(program_rom_file_size));
    for (uint32_t k = 0; k < 4; ++k) {
        // At the same index the files differ by 64, so swapped files are noticed: index 1 holds 7,
        // 71, 135 and 199 in files 0 to 3.
        for (uint32_t i = 0; i < program_rom_file_size; ++i) files[k][i] = static_cast<uint8_t>(i * 7 + k * 64);
    }
    std::vector<uint8_t> image(program_rom_size);
    const auto part = [&](int k) { return std::span<const uint8_t, program_rom_file_size>(files[k]); };
    interleave_program_rom({part(0), part(1), part(2), part(3)}, std::span<uint8_t, program_rom_size>(image));
    for (const uint32_t i : {0u, 1u, 0x1234u, program_rom_file_size - 1}) {
        EXPECT_EQ(long_at(image, 4 * i),
                  uint32_t{files[0][i]} << 24 | uint32_t{files[1][i]} << 16 | uint32_t{files[2][i]} << 8 | files[3][i]);
    }
}

class ProgramRomSetTest : public ::testing::Test {
protected:
    ProgramRomSetTest() : set(SyntheticRomSet::for_board(rv1a_rom_set)) {
        // Initial stack pointer and initial PC, then a little code.
        program = {0x10, 0x02, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x4E, 0x71, 0x60, 0xFE};
        set.set_program_image(program);
    }

    TemporaryFolder folder;
    SyntheticRomSet set;
    std::vector<uint8_t> program;
};

TEST_F(ProgramRomSetTest, LoadingTheFourFilesGivesTheResetVectors) {
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "folder");
        if (zip) {
            set.write_zip(folder.path());
        } else {
            set.write_folder(folder.path());
        }
        select_set(folder, set);
        // Filled with 0xAA so that the zeros expected below must have been written by the load.
        std::vector<uint8_t> image(program_rom_size, 0xAA);
        load_program_rom_files(rv1a_rom_set.program, std::span<uint8_t, program_rom_size>(image));
        EXPECT_EQ(long_at(image, 0), 0x10020000u);
        EXPECT_EQ(long_at(image, 4), 0x00000400u);
        EXPECT_EQ(long_at(image, 8), 0x4E7160FEu);
        // Up to the four files' CRC patches in the last 16 bytes, the rest of the image is zero.
        EXPECT_TRUE(std::all_of(image.begin() + 12, image.end() - 16, [](uint8_t b) { return b == 0; }));
        // The program is dealt out one byte per file in turn. Byte 6 (0x04) is therefore the
        // second byte of the `lm` file, and byte 7 (0x00) the second byte of the `ll` file.
        EXPECT_EQ(set.bytes(set.file("rv1prguu.bin"))[0], 0x10);
        EXPECT_EQ(set.bytes(set.file("rv1prgll.bin"))[1], 0x00);
        EXPECT_EQ(set.bytes(set.file("rv1prglm.bin"))[1], 0x04);
        // Removes the folder form before the zip round, so that round cannot read the files left
        // by the first one.
        std::filesystem::remove_all(set.folder_path(folder.path()));
    }
}

TEST_F(ProgramRomSetTest, EveryProgramFileIsCrcTested) {
    // Damages just the third file of the list; the error must name that file and not its
    // neighbours.
    set.file("rv1prglm.bin").match_crc = false;
    set.write_folder(folder.path());
    select_set(folder, set);
    std::vector<uint8_t> image(program_rom_size);
    try {
        load_program_rom_files(rv1a_rom_set.program, std::span<uint8_t, program_rom_size>(image));
        ADD_FAILURE() << "no error";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "Invalid file : \"rv1prglm.bin\"");
    }
}

}  // namespace
