/*
 * Follows a board's EEPROM contents from memory to a file and back: building a board loads the
 * file, destroying it saves the image. The tests build a board in a block, fill its EEPROM through
 * the bus and let the block end, so the closing brace is the step that saves. They then compare
 * the file, or the next board built in the same temporary folder, with the pattern of a known
 * seed. The failure tests put in a failing writer or reader and check that the older image
 * survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/eeprom_file.h"
#include "tests/board/eeprom_writer_seam.h"
#include "tests/board/game_board_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_box_recorder.h"

namespace {

// An exception that leaves a destructor ends the program, so the promise is checked at compile
// time; `declval` supplies the Board without building one.
static_assert(noexcept(std::declval<Board&>().save_eeprom()), "runs from destructors");

constexpr uint32_t eeprom_base = 0x58000000;

// The sum wraps at 256: seed 1 gives 1, 14, 27 and so on, and byte 20 is 261 - 256 = 5. Images of
// two seeds differ in every byte, so a match shows which fill was saved.
std::vector<uint8_t> expected_image(uint8_t seed) {
    std::vector<uint8_t> bytes(EepromFile::image_size);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// What the game leaves in its EEPROM: a pattern over all 8192 bytes, written through the bus.
void fill_eeprom(Board& board, uint8_t seed) {
    const std::vector<uint8_t> bytes = expected_image(seed);
    for (uint32_t i = 0; i < bytes.size(); ++i) board.bus.write(eeprom_base + i, bytes[i], 1);
}

std::vector<uint8_t> eeprom_image(const Board& board) {
    const MemoryDevice& eeprom = *board.bus.find_device("EEPROM");
    return {eeprom.data.get(), eeprom.data.get() + eeprom.size()};
}

class GameBoardEepromTest : public ::testing::TestWithParam<const GameBoardKind*>, protected GameBoardFixture {};

TEST_P(GameBoardEepromTest, IsWrittenOnDestructionAndReadByTheNextBoard) {
    const GameBoardKind& kind = *GetParam();
    {
        const auto board = build(kind);
        // No file exists yet in the fresh folder, so the image starts as zeros.
        EXPECT_EQ(eeprom_image(*board), std::vector<uint8_t>(EepromFile::image_size, 0));
        fill_eeprom(*board, 1);
        EXPECT_FALSE(std::filesystem::exists("eeprom")) << "written only at the end";
    }
    EXPECT_EQ(file_bytes(kind.eeprom_file), expected_image(1));
    const auto next = build(kind);
    EXPECT_EQ(eeprom_image(*next), expected_image(1));
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardEepromTest,
                         ::testing::Values(&rr1_board, &rrs1a_board, &rrs1b_board, &rv1a_board, &rv1b_board,
                                           &rv2_board),
                         [](const auto& info) { return std::string(info.param->title); });

TEST(GameBoardSharedEepromTest, TheWorldBoardSharesTheJapaneseRaveRacerFile) {
    GameBoardFixture fixture;
    {
        const auto board = fixture.build(rv1a_board);
        fill_eeprom(*board, 2);
    }
    {
        const auto board = fixture.build(rv2_board);
        EXPECT_EQ(eeprom_image(*board), expected_image(2));
        fill_eeprom(*board, 3);
    }
    EXPECT_EQ(file_bytes("eeprom/rv1.bin"), expected_image(3));
    EXPECT_FALSE(std::filesystem::exists("eeprom/rv2.bin"));
    // The temporary board lives until the end of the full expression, long enough for its image to
    // be copied out.
    EXPECT_EQ(eeprom_image(*fixture.build(rv1b_board)), expected_image(3));
}

TEST(GameBoardEepromFailureTest, AFailedSaveKeepsThePreviousImageAndDoesNotThrow) {
    GameBoardFixture fixture;
    {
        const auto board = fixture.build(rr1_board);
        fill_eeprom(*board, 4);
    }
    std::string output;
    {
        // Declared outside the board's block so that it is still in place when the board is
        // destroyed and saves.
        ScopedEepromWriter failing(&failing_file_writer);
        ::testing::internal::CaptureStderr();
        {
            const auto board = fixture.build(rr1_board);
            fill_eeprom(*board, 5);
        }
        output = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(output.find("cannot save the EEPROM to eeprom/rr1.bin"), std::string::npos);
    EXPECT_EQ(file_bytes("eeprom/rr1.bin"), expected_image(4));
}

// The read fails through the reader seam: no permission stops a test run as root from reading.
TEST(GameBoardEepromFailureTest, AFileThatCannotBeReadIsNotSavedOver) {
    GameBoardFixture fixture;
    {
        const auto board = fixture.build(rr1_board);
        fill_eeprom(*board, 6);
    }
    MessageBoxRecorder recorder;
    ::testing::internal::CaptureStderr();
    {
        // Declared outside the reader's block: the failing reader is gone before the board is
        // destroyed, so the refused save comes from the failed read at build time, which the board
        // has to remember.
        std::unique_ptr<Board> board;
        {
            const ScopedEepromReader failing(&failing_eeprom_reader);
            board = fixture.build(rr1_board);
        }
        EXPECT_EQ(eeprom_image(*board), std::vector<uint8_t>(EepromFile::image_size, 0));
        fill_eeprom(*board, 7);
    }
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("cannot read the EEPROM from eeprom/rr1.bin"), std::string::npos) << output;
    EXPECT_NE(output.find("cannot save the EEPROM to eeprom/rr1.bin"), std::string::npos) << output;
    EXPECT_EQ(file_bytes("eeprom/rr1.bin"), expected_image(6));
    // Both failures reach stderr, but one message box is expected. The assertion stops the test
    // before an empty list is indexed.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(recorder.boxes[0].first.find("eeprom/rr1.bin"), std::string::npos) << recorder.boxes[0].first;
    EXPECT_EQ(eeprom_image(*fixture.build(rr1_board)), expected_image(6)) << "read again once it can be";
}

}  // namespace
