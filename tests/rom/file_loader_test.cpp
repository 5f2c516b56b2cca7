/*
 * Checks FileLoader against synthetic ROM sets written to temporary folders, as plain files or as
 * a zip archive. A test shapes a SyntheticRomSet, writes it, selects it with select_set and then
 * loads files by name, checking the result bits, the bytes and the debug output. The loader is a
 * single shared instance, so a test has to select its own set before it loads anything. select_set
 * returns true when an archive is in use and false otherwise.
 */
#include "rom/file_loader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "tests/rom/rom_test_folder.h"
#include "tests/support/romset/synthetic_rom_set.h"
#include "tests/support/romset/temporary_folder.h"

namespace {

// Also the length of most buffers here. The buffer's length, not the file's, decides how many
// bytes a load asks for.
constexpr uint32_t slot = 0x80000;  // a 512 KB sound data ROM
constexpr uint32_t data_crc = 0xD358EC20;

enum class Source { folder, zip };

// Runs each test once per source, because results must be the same for a folder and an archive.
class FileLoaderTest : public ::testing::TestWithParam<Source> {
protected:
    FileLoaderTest() : set("roms/test") {
        set.add_file("rv1data.bin", data_crc, slot, true);
        set.add_file("small.bin", 0x12345678, 0x1000, true);
    }

    // Writes the set in the tested form and selects it.
    void write_and_select(NameCase names = NameCase::as_listed) {
        if (GetParam() == Source::zip) {
            set.write_zip(folder.path(), names);
        } else {
            set.write_folder(folder.path(), names);
        }
        // Confirms that the set is read from the form just written, so a test cannot pass on the
        // other one.
        EXPECT_EQ(select_set(folder, set), GetParam() == Source::zip);
    }

    // Returns the loader's result bits, 0 when the file loaded with the right size and CRC.
    int load(const std::string& name, std::vector<uint8_t>& buffer, uint32_t crc) {
        return FileLoader::instance().load_file(name, buffer, crc);
    }

    // The fixture is built anew for each test, so neither written files nor changes to the set
    // carry over.
    TemporaryFolder folder;
    SyntheticRomSet set;
};

TEST_P(FileLoaderTest, LoadsAListedFileWithItsCrc) {
    write_and_select();
    std::vector<uint8_t> buffer(slot);
    EXPECT_EQ(load("rv1data.bin", buffer, data_crc), 0);
    EXPECT_EQ(buffer, set.bytes(set.file("rv1data.bin")));
}

// One way to alter the file before it is written, and the result bits that loading it must give.
struct ResultCase {
    const char* what;
    std::function<void(SyntheticFile&)> change;
    int expected;
};

TEST_P(FileLoaderTest, ResultBitsDescribeWhatWentWrong) {
    const ResultCase cases[] = {
        {"intact", [](SyntheticFile&) {}, 0},
        {"missing", [](SyntheticFile& f) { f.present = false; }, LOAD_NOT_FOUND},
        {"wrong crc", [](SyntheticFile& f) { f.match_crc = false; }, LOAD_CRC_MISMATCH},
        // The CRC patch is over the 300 KB that exist, so only the size differs.
        {"300 KB, crc of what exists", [](SyntheticFile& f) { f.size = 300 * 1024; }, LOAD_SIZE_MISMATCH},
        {"300 KB, other crc",
         [](SyntheticFile& f) {
             f.size = 300 * 1024;
             f.match_crc = false;
         },
         LOAD_SIZE_MISMATCH | LOAD_CRC_MISMATCH},
        // Only the first 512 KB are read, and they carry the listed CRC.
        {"600 KB", [](SyntheticFile& f) { f.size = 600 * 1024; }, 0},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder and its own copy of the set, so the missing file cannot be
        // found among the files of an earlier case.
        TemporaryFolder own;
        SyntheticRomSet changed = set;
        c.change(changed.file("rv1data.bin"));
        if (GetParam() == Source::zip) {
            changed.write_zip(own.path());
        } else {
            changed.write_folder(own.path());
        }
        select_set(own, changed);
        std::vector<uint8_t> buffer(slot);
        EXPECT_EQ(load("rv1data.bin", buffer, data_crc), c.expected);
    }
}

TEST_P(FileLoaderTest, AShortFileLeavesZerosNotStaleBytes) {
    set.file("rv1data.bin").size = 300 * 1024;
    write_and_select();
    // Filled with 0xAA so that bytes the loader leaves alone would show. The file supplies 307200
    // bytes and the remaining 217088 of the 524288 must come back as zero.
    std::vector<uint8_t> buffer(slot, 0xAA);
    EXPECT_EQ(load("rv1data.bin", buffer, data_crc), LOAD_SIZE_MISMATCH);
    const std::vector<uint8_t> written = set.bytes(set.file("rv1data.bin"));
    EXPECT_TRUE(std::equal(written.begin(), written.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + 300 * 1024, buffer.end(), [](uint8_t b) { return b == 0; }));
}

TEST_P(FileLoaderTest, FindsNamesWhateverTheirCase) {
    // Each stored spelling is asked for in lower, upper and mixed case, so neither the name on
    // disk nor the one requested has to match the listing.
    for (const NameCase names : {NameCase::upper, NameCase::lower}) {
        TemporaryFolder own;
        if (GetParam() == Source::zip) {
            set.write_zip(own.path(), names);
        } else {
            set.write_folder(own.path(), names);
        }
        select_set(own, set);
        std::vector<uint8_t> buffer(slot);
        EXPECT_EQ(load("rv1data.bin", buffer, data_crc), 0);
        EXPECT_EQ(load("RV1DATA.BIN", buffer, data_crc), 0);
        EXPECT_EQ(FileLoader::instance().file_size("rV1dAtA.BiN"), static_cast<int>(slot));
    }
}

TEST_P(FileLoaderTest, OnlyTheTextAfterTheLastSeparatorNamesTheFile) {
    write_and_select();
    std::vector<uint8_t> buffer(0x1000);
    // Either separator ends the folder part, even when the two are mixed: "a/b\small.bin" is
    // looked up as "small.bin". The folders named do not exist, and that makes no difference.
    for (const char* name : {"roms\\rv1\\small.bin", "elsewhere/small.bin", "a/b\\small.bin", "a\\b/small.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load(name, buffer, 0x12345678), 0);
        EXPECT_EQ(FileLoader::instance().file_size(name), 0x1000);
    }
    // Nothing follows the last separator, so the name looked up is empty and matches no file.
    EXPECT_EQ(load("small.bin/", buffer, 0x12345678), LOAD_NOT_FOUND);
}

TEST_P(FileLoaderTest, FileSizeIsTheWholeFileOrMinusOne) {
    set.file("rv1data.bin").size = 600 * 1024;
    write_and_select();
    // The size is that of the stored file, 614400 bytes, although the set lists 524288 and a load
    // would read no more than its buffer holds.
    EXPECT_EQ(FileLoader::instance().file_size("rv1data.bin"), 600 * 1024);
    EXPECT_EQ(FileLoader::instance().file_size("small.bin"), 0x1000);
    EXPECT_EQ(FileLoader::instance().file_size("missing.bin"), -1);
}

TEST_P(FileLoaderTest, WritesWhatItLoadsToTheDebugOutput) {
    set.file("rv1data.bin").size = 300 * 1024;
    write_and_select();
    std::vector<uint8_t> buffer(slot);
    ::testing::internal::CaptureStderr();
    load("roms\\test\\rv1data.bin", buffer, data_crc);
    load("missing.bin", buffer, 0);
    // The folder part is gone from the printed name. The size line gives bytes read over bytes
    // asked for, 300 * 1024 = 307200 of 524288, and a file that is not found has no such line.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "loading file : rv1data.bin\n"
              "size : 307200/524288 crc: D358EC20\n"
              "loading file : missing.bin\n");
}

// The generator's names end up in the test names, which GoogleTest requires to be unique within
// the suite.
INSTANTIATE_TEST_SUITE_P(BothSources, FileLoaderTest, ::testing::Values(Source::folder, Source::zip),
                         [](const auto& info) { return info.param == Source::zip ? "Zip" : "Folder"; });

// Both sets share a name and a file name but list different CRCs, so the CRC that loads without an
// error tells which source was read.
class FileLoaderSourceTest : public ::testing::Test {
protected:
    FileLoaderSourceTest() : folder_set("roms/test"), zip_set("roms/test") {
        folder_set.add_file("small.bin", 0x12345678, 0x1000, true);
        zip_set.add_file("small.bin", 0x9ABCDEF0, 0x1000, true);
    }

    int load_small(uint32_t crc) {
        std::vector<uint8_t> buffer(0x1000);
        return FileLoader::instance().load_file("small.bin", buffer, crc);
    }

    TemporaryFolder folder;
    SyntheticRomSet folder_set;
    SyntheticRomSet zip_set;
};

TEST_F(FileLoaderSourceTest, AnArchiveTakesPrecedenceOverAFolderOfTheSameName) {
    folder_set.write_folder(folder.path());
    zip_set.write_zip(folder.path());
    EXPECT_TRUE(select_set(folder, zip_set));
    EXPECT_EQ(load_small(0x9ABCDEF0), 0);
    // The folder's CRC is refused, which shows that the bytes came from the archive.
    EXPECT_EQ(load_small(0x12345678), LOAD_CRC_MISMATCH);
}

TEST_F(FileLoaderSourceTest, EachSelectionReplacesThePrevious) {
    zip_set.write_zip(folder.path());
    SyntheticRomSet other("roms/other");
    other.add_file("small.bin", 0x12345678, 0x1000, true);
    other.write_folder(folder.path());

    EXPECT_TRUE(select_set(folder, zip_set));
    EXPECT_FALSE(select_set(folder, other));
    // The two small.bin files differ in CRC, so a source kept from the selection before would show
    // as a mismatch.
    EXPECT_EQ(load_small(0x12345678), 0);
    EXPECT_TRUE(select_set(folder, zip_set));
    EXPECT_EQ(load_small(0x9ABCDEF0), 0);
}

TEST_F(FileLoaderSourceTest, ABrokenArchiveLeavesTheFolder) {
    folder_set.write_folder(folder.path());
    zip_set.write_zip(folder.path());
    // Cut off the central directory: minizip cannot open what is left.
    const auto archive = zip_set.zip_path(folder.path());
    std::filesystem::resize_file(archive, std::filesystem::file_size(archive) / 2);
    EXPECT_FALSE(select_set(folder, zip_set));
    // The folder's CRC matches, so the loader fell back to the folder of the same name.
    EXPECT_EQ(load_small(0x12345678), 0);

    // With the folder gone as well, selecting leaves no source at all, and lookups must fail
    // cleanly instead of reaching the set selected before.
    std::filesystem::remove_all(folder_set.folder_path(folder.path()));
    EXPECT_FALSE(select_set(folder, zip_set));
    EXPECT_EQ(load_small(0x12345678), LOAD_NOT_FOUND);
    EXPECT_EQ(FileLoader::instance().file_size("small.bin"), -1);
}

TEST_F(FileLoaderSourceTest, AFolderWithTheFilesNameIsNoFile) {
    // Directories in both spellings, so that neither an exact match nor a search that ignores case
    // may take one for a file.
    std::filesystem::create_directories(folder_set.folder_path(folder.path()) / "SMALL.BIN");
    std::filesystem::create_directories(folder_set.folder_path(folder.path()) / "small.bin");
    EXPECT_FALSE(select_set(folder, folder_set));
    EXPECT_EQ(load_small(0), LOAD_NOT_FOUND);
    EXPECT_EQ(FileLoader::instance().file_size("small.bin"), -1);
}

TEST_F(FileLoaderSourceTest, OfSeveralCaseVariantsTheExactNameWinsThenTheSmallest) {
    const auto set_folder = folder_set.folder_path(folder.path());
    std::filesystem::create_directories(set_folder);
    // The size marks the variant: file_size then tells which of the three was picked. They must be
    // separate files, so the test needs a file system that distinguishes case.
    const auto write = [&](const char* name, std::size_t size) {
        std::ofstream(set_folder / name, std::ios::binary) << std::string(size, 'x');
    };
    write("Small.bin", 1);
    write("small.BIN", 2);
    write("SMALL.bin", 3);
    select_set(folder, folder_set);
    EXPECT_EQ(FileLoader::instance().file_size("Small.bin"), 1);
    // No stored name matches exactly, so order decides: capitals sort before small letters, which
    // puts "SMALL.bin" before "Small.bin" and "small.BIN".
    EXPECT_EQ(FileLoader::instance().file_size("small.bin"), 3);  // "SMALL.bin" sorts first
}

// An entry that opens but cannot be inflated is an unzip error and nothing else, whatever the
// CRC of the bytes that did come out; those bytes are not handed on either.
class DamagedEntryTest : public ::testing::TestWithParam<ZipEntryFault> {};

TEST_P(DamagedEntryTest, IsAnUnzipErrorAlone) {
    TemporaryFolder folder;
    SyntheticRomSet set("roms/test");
    // add_file returns the entry it added, so the fault is set before the archive is written.
    set.add_file("rv1wav0.bin", 0, 0x100000, true).zip_fault = GetParam();
    set.write_zip(folder.path());
    ASSERT_TRUE(select_set(folder, set));
    // Starts as 0xAA, so the zeros checked at the end prove that the loader cleared the whole
    // buffer, including bytes inflated before the error.
    std::vector<uint8_t> buffer(0x100000, 0xAA);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(FileLoader::instance().load_file("rv1wav0.bin", buffer, 0), LOAD_UNZIP_ERROR);
    // No size line follows, as the load ended in an error.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "loading file : rv1wav0.bin\n");
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedEntryTest,
                         ::testing::Values(ZipEntryFault::bad_crc, ZipEntryFault::corrupt_stream,
                                           ZipEntryFault::truncated_stream, ZipEntryFault::short_stream),
                         [](const auto& info) {
                             // The default stands for short_stream. A further fault added to the
                             // values needs its own case, or two tests would get the same name.
                             switch (info.param) {
                                 case ZipEntryFault::bad_crc: return "BadCrc";
                                 case ZipEntryFault::corrupt_stream: return "CorruptStream";
                                 case ZipEntryFault::truncated_stream: return "TruncatedStream";
                                 default: return "ShortStream";
                             }
                         });

TEST(DamagedEntry, ARecordedCrcIsOnlyCheckedWhenTheWholeEntryIsRead) {
    TemporaryFolder folder;
    SyntheticRomSet set("roms/test");
    SyntheticFile& file = set.add_file("long.bin", 0x11111111, 0x1000, true);
    // The entry is twice as long as the buffer, so the load stops after 0x1000 of 0x2000 bytes and
    // never reaches the point where the recorded CRC is compared. The first 0x1000 bytes carry the
    // listed CRC, so the result is 0 despite the fault.
    file.size = 0x2000;
    file.zip_fault = ZipEntryFault::bad_crc;
    set.write_zip(folder.path());
    ASSERT_TRUE(select_set(folder, set));
    std::vector<uint8_t> buffer(0x1000);
    EXPECT_EQ(FileLoader::instance().load_file("long.bin", buffer, 0x11111111), 0);
}

}  // namespace
