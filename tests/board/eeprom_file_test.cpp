/*
 * Checks loading and saving of the EEPROM image, including what the player is told when either
 * fails. The tests work in a temporary folder, write or spoil the file themselves, and swap in a
 * failing reader or writer for errors that a file system won't produce on demand. Load outcomes
 * are kept apart: a missing file succeeds quietly, a short or long file is used as far as it fits,
 * and an unreadable one zeroes the image and reports failure.
 */
#include "board/eeprom_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/board/eeprom_writer_seam.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/romset/temporary_folder.h"

namespace {

// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15. Images from the different seeds
// used here differ at every position, which exposes one that was only partly replaced.
std::vector<uint8_t> pattern(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The stream closes on return, so the file is complete before the code under test opens it.
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class EepromFileTest : public ::testing::Test {
protected:
    std::filesystem::path path() const { return folder.path() / "eeprom" / "rv1.bin"; }
    std::vector<uint8_t> loaded() const {
        // Starts at zero, so the bytes past the end of a short file are expected to be zero.
        std::vector<uint8_t> image(EepromFile::image_size, 0);
        EepromFile(path()).load(image);
        return image;
    }

    TemporaryFolder folder;
};

TEST_F(EepromFileTest, LoadsAsMuchAsTheFileHolds) {
    EXPECT_EQ(loaded(), std::vector<uint8_t>(EepromFile::image_size, 0)) << "no file";

    std::vector<uint8_t> expected = pattern(100, 1);
    write_file(path(), expected);
    expected.resize(EepromFile::image_size, 0);
    EXPECT_EQ(loaded(), expected) << "short file";

    const std::vector<uint8_t> longer = pattern(EepromFile::image_size + 500, 2);
    write_file(path(), longer);
    EXPECT_EQ(loaded(), std::vector<uint8_t>(longer.begin(), longer.begin() + EepromFile::image_size)) << "long file";
}

TEST_F(EepromFileTest, SavingCreatesTheFolderAndReplacesTheImageWhole) {
    const std::vector<uint8_t> first = pattern(EepromFile::image_size, 3);
    // The folder must be absent at first, or the save would not prove that it creates it.
    ASSERT_FALSE(std::filesystem::exists(path().parent_path()));
    EXPECT_TRUE(EepromFile(path()).save(first));
    EXPECT_EQ(file_bytes(path()), first);

    const std::vector<uint8_t> second = pattern(EepromFile::image_size, 4);
    EXPECT_TRUE(EepromFile(path()).save(second));
    EXPECT_EQ(file_bytes(path()), second);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path().parent_path()),
                            std::filesystem::directory_iterator()),
              1) << "no temporary file is left";
}

TEST_F(EepromFileTest, AFailedWriteLeavesThePreviousImageAndSaysSo) {
    const std::vector<uint8_t> previous = pattern(EepromFile::image_size, 5);
    write_file(path(), previous);
    MessageBoxRecorder recorder;
    {
        // The failing writer is meant for this block alone, while the recorder outside it has to
        // exist before the save to catch the message box.
        ScopedEepromWriter failing(&failing_file_writer);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(EepromFile(path()).save(pattern(EepromFile::image_size, 6)));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot save the EEPROM to " + path().string()),
                  std::string::npos);
    }
    EXPECT_EQ(file_bytes(path()), previous);
    EXPECT_FALSE(std::filesystem::exists(path().string() + ".tmp"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(recorder.boxes[0].first.find(path().string()), std::string::npos) << recorder.boxes[0].first;
    EXPECT_EQ(recorder.boxes[0].second, "error");
}

// Such a file holds the player's records all the same: the load says so, and the image the board
// runs with is zero rather than part of the file.
TEST_F(EepromFileTest, AFileThatIsThereButCannotBeReadZeroesTheImageAndSaysSo) {
    struct Case {
        const char* what;
        bool folder_in_its_place;
        EepromFile::Reader reader;
    };
    // A read error comes through the reader seam, since no permission stops root from reading.
    const EepromFile::Reader plain = EepromFile::reader;
    for (const Case& c : {Case{"a folder where the file should be", true, plain},
                          Case{"a read error", false, &failing_eeprom_reader}}) {
        SCOPED_TRACE(c.what);
        // The previous case left a folder under the file's own name, which would keep write_file()
        // from creating the file.
        std::filesystem::remove_all(path().parent_path());
        if (c.folder_in_its_place) {
            std::filesystem::create_directories(path());
        } else {
            write_file(path(), pattern(EepromFile::image_size, 8));
        }
        const ScopedEepromReader reader(c.reader);
        // Filled with 0x55 so that zeros afterwards can only come from load() clearing the image.
        std::vector<uint8_t> image(EepromFile::image_size, 0x55);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(EepromFile(path()).load(image));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read the EEPROM from " + path().string()),
                  std::string::npos);
        EXPECT_EQ(image, std::vector<uint8_t>(EepromFile::image_size, 0));
    }
    std::filesystem::remove_all(path().parent_path());
    std::vector<uint8_t> image(EepromFile::image_size);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(EepromFile(path()).load(image)) << "no file is no failure";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(EepromFileTest, APlaceThatCannotHoldTheFileIsReported) {
    // A file where the folder should be, and a folder where the image should be.
    write_file(folder.path() / "blocked", {1});
    // In the first place "blocked" is a file, so no folder can be made there; in the second the
    // image's own path is a folder, so the save can't put a file in its place.
    const std::filesystem::path cases[] = {folder.path() / "blocked" / "rv1.bin", folder.path() / "taken" / "rv1.bin"};
    std::filesystem::create_directories(cases[1]);
    for (const std::filesystem::path& place : cases) {
        SCOPED_TRACE(place);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(EepromFile(place).save(pattern(EepromFile::image_size, 7)));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot save the EEPROM"), std::string::npos);
    }
    // The failed save must neither remove the folder in its way nor leave its .tmp file beside it.
    EXPECT_TRUE(std::filesystem::is_directory(cases[1]));
    EXPECT_FALSE(std::filesystem::exists(cases[1].string() + ".tmp"));
}

}  // namespace
