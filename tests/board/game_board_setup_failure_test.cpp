/*
 * Damages one file of a board's synthetic ROM set per case, has the fixture write the set as loose
 * files or zipped, and checks what `setup` makes of it. A fatal case must end in an EmulationError
 * that quotes the damaged file's name, with the board not ready, no time run and no EEPROM file.
 * Separate tests cover a wave ROM shorter than its slot and a board started with only another
 * board's set present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "bus/emulation_error.h"
#include "rom/sound_rom_set.h"
#include "tests/board/game_board_fixture.h"

namespace {

struct FailureCase {
    const char* what;
    bool zip;
    // Which file of the board's set to damage, and how.
    std::function<std::string(const BoardRomSet&)> file;
    // Edits the set's description in memory, so it has to run before the fixture writes the files.
    std::function<void(SyntheticFile&)> damage;
    // The text `setup` throws before the file's quoted name; null: the board builds.
    const char* message;
};

std::string program_file(const BoardRomSet& roms) { return roms.program[2].name; }
std::string sound_data_file(const BoardRomSet& roms) { return roms.sound->data.name; }
std::string wave_file(const BoardRomSet& roms) { return roms.sound->waves[1].name; }

void remove(SyntheticFile& file) { file.present = false; }
void wrong_crc(SyntheticFile& file) { file.match_crc = false; }
void corrupt_entry(SyntheticFile& file) { file.zip_fault = ZipEntryFault::corrupt_stream; }
void truncate_entry(SyntheticFile& file) { file.zip_fault = ZipEntryFault::truncated_stream; }

const FailureCase failure_cases[] = {
    {"missing program file", false, program_file, remove, "Can't open file : "},
    {"program file with a wrong crc", false, program_file, wrong_crc, "Invalid file : "},
    {"program entry that cannot be inflated", true, program_file, corrupt_entry, "Unzip error : "},
    {"missing sound data", false, sound_data_file, remove, "Can't open file : "},
    {"sound data with a wrong crc", true, sound_data_file, wrong_crc, "Invalid file : "},
    {"missing wave rom", false, wave_file, remove, "Can't open file : "},
    {"missing wave entry", true, wave_file, remove, "Can't open file : "},
    {"wave entry that cannot be inflated", true, wave_file, truncate_entry, "Unzip error : "},
    // Wave ROMs are not CRC tested.
    {"wave rom with other contents", false, wave_file, wrong_crc, nullptr},
};

class GameBoardSetupFailureTest : public ::testing::TestWithParam<const GameBoardKind*> {};

TEST_P(GameBoardSetupFailureTest, BadRomsStopTheSetupWithTheFileNamed) {
    const GameBoardKind& kind = *GetParam();
    for (const FailureCase& c : failure_cases) {
        SCOPED_TRACE(c.what);
        GameBoardFixture fixture;
        const std::string name = c.file(*kind.roms);
        // A new set for each case keeps the damage of one case out of the next.
        SyntheticRomSet set = GameBoardFixture::rom_set(kind);
        c.damage(set.file(name));
        fixture.write(set, c.zip);
        {
            // The inner block destroys the board before the EEPROM check below, so a file saved on
            // destruction would be caught too.
            const std::unique_ptr<Board> board = kind.make();
            if (!c.message) {
                EXPECT_NO_THROW(board->setup());
                EXPECT_EQ(board->ready, 1);
                continue;
            }
            try {
                board->setup();
                // Not fatal: the checks after the handler still run for this case.
                ADD_FAILURE() << "set-up went through";
            } catch (const EmulationError& error) {
                // The brackets matter: `'"' + name` makes a std::string first, while `c.message +
                // '"'` would only move the pointer.
                EXPECT_EQ(error.what(), c.message + ('"' + name + '"'));
            }
            // A board that was not built runs nothing and saves nothing.
            EXPECT_EQ(board->ready, 0);
            EXPECT_EQ(board->run(1.0f / 60), 0.0f);
        }
        EXPECT_FALSE(std::filesystem::exists(kind.eeprom_file));
    }
}

TEST_P(GameBoardSetupFailureTest, AShortWaveRomLeavesTheRestOfItsSlotZero) {
    const GameBoardKind& kind = *GetParam();
    GameBoardFixture fixture;
    // Index 3 here matches the slot offset of 3 * wave_rom_file_size below.
    const std::string name = kind.roms->sound->waves[3].name;
    const std::unique_ptr<Board> board = fixture.build(kind, false, [&](SyntheticRomSet& set) {
        set.file(name).size = 300 * 1024;
    });
    const uint8_t* last_slot = board->wave_rom.get() + 3 * wave_rom_file_size;
    // Without this check a slot that was never loaded, all zero, would pass the next one.
    EXPECT_TRUE(std::any_of(last_slot, last_slot + 300 * 1024, [](uint8_t b) { return b != 0; }));
    EXPECT_TRUE(std::all_of(last_slot + 300 * 1024, last_slot + wave_rom_file_size, [](uint8_t b) { return b == 0; }));
}

// The titles become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardSetupFailureTest,
                         ::testing::Values(&rr1_board, &rrs1a_board, &rrs1b_board, &rv1a_board, &rv1b_board,
                                           &rv2_board),
                         [](const auto& info) { return std::string(info.param->title); });

TEST(GameBoardSetFolderTest, TheWorldBoardLoadsOnlyFromItsOwnSet) {
    GameBoardFixture fixture;
    // None of the files that Rv2Board wants under its own names is written, so its set-up must
    // stop instead of taking another set's program.
    fixture.write(GameBoardFixture::rom_set(rv1a_board), false);
    Rv2Board board;
    try {
        board.setup();
        ADD_FAILURE() << "set-up went through";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "Can't open file : \"rv2prguub.bin\"");
    }
    EXPECT_EQ(board.ready, 0);
}

}  // namespace
