/*
 * Checks that `load_rom` either fills a buffer from the selected ROM set or throws an
 * `EmulationError` whose text quotes the file name. The tests build a one-file synthetic set in a
 * fresh temporary folder, write it, select it through `select_set` and only then load, because the
 * loader is one shared object that reads from whichever set was selected last. The parameterised
 * tests run on a zip and on a folder, while the last test needs a zip since its faults belong to
 * zip entries.
 */
#include "rom/load_rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "bus/emulation_error.h"
#include "tests/rom/rom_test_folder.h"

namespace {

constexpr uint32_t slot = 0x80000;
constexpr uint32_t data_crc = 0xB7063AA8;

// `change` edits the file's description after `add_file` and before anything is written, so it
// decides what lands on disk.
struct RomCase {
    const char* what;
    std::function<void(SyntheticFile&)> change;
    bool check_crc;
    const char* message;  // null: loads
};

class LoadRomTest : public ::testing::TestWithParam<bool> {
protected:
    // The set as a zip or as a folder, by the test's parameter, chosen for loading.
    void write_and_select(const TemporaryFolder& folder, SyntheticRomSet& set) {
        if (GetParam()) {
            set.write_zip(folder.path());
        } else {
            set.write_folder(folder.path());
        }
        select_set(folder, set);
    }

    void run(const RomCase& c) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        SyntheticRomSet set("roms/rrs1");
        c.change(set.add_file("rrs1data.bin", data_crc, slot, true));
        write_and_select(folder, set);
        std::vector<uint8_t> buffer(slot, 0xAA);
        if (!c.message) {
            EXPECT_NO_THROW(load_rom(data_crc, buffer, "rrs1data.bin", c.check_crc));
            return;
        }
        try {
            load_rom(data_crc, buffer, "rrs1data.bin", c.check_crc);
            // Reached only if `load_rom` returned without throwing. The failure is non-fatal, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EmulationError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
};

void keep(SyntheticFile&) {}
void remove(SyntheticFile& f) { f.present = false; }
void damage_crc(SyntheticFile& f) { f.match_crc = false; }
// 300 KB is 307200 of the slot's 524288 bytes. The CRC is spoilt too, so the expected error comes
// from the CRC test and the same file loads once that test is off.
void shorten(SyntheticFile& f) {
    f.size = 300 * 1024;
    f.match_crc = false;
}

TEST_P(LoadRomTest, FailuresThrowTheirTextWithTheQuotedName) {
    const RomCase cases[] = {
        {"intact", keep, true, nullptr},
        {"missing", remove, true, "Can't open file : \"rrs1data.bin\""},
        {"missing, crc not tested", remove, false, "Can't open file : \"rrs1data.bin\""},
        {"wrong crc", damage_crc, true, "Invalid file : \"rrs1data.bin\""},
        {"wrong crc, not tested", damage_crc, false, nullptr},
        {"300 KB with another crc", shorten, true, "Invalid file : \"rrs1data.bin\""},
        {"300 KB, crc not tested", shorten, false, nullptr},
    };
    for (const RomCase& c : cases) run(c);
}

TEST_P(LoadRomTest, AShortFilePassesWithTheRestZero) {
    TemporaryFolder folder;
    SyntheticRomSet set("roms/rrs1");
    // Only the size changes here. The shorter contents still match `data_crc`, so the load
    // succeeds with the CRC test on.
    set.add_file("rrs1data.bin", data_crc, slot, true).size = 300 * 1024;
    write_and_select(folder, set);
    // The 0xAA fill shows whether the tail is really cleared: the last 217088 bytes must turn to
    // zero, and bytes left alone would fail the check below.
    std::vector<uint8_t> buffer(slot, 0xAA);
    load_rom(data_crc, buffer, "rrs1data.bin", true);
    EXPECT_TRUE(std::all_of(buffer.begin() + 300 * 1024, buffer.end(), [](uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(BothSources, LoadRomTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Zip" : "Folder"; });

// A wave ROM is loaded without a CRC test; an entry that cannot be unpacked still stops it.
TEST(LoadRom, AnEntryThatCannotBeUnpackedFailsEvenWithoutACrcTest) {
    for (const ZipEntryFault fault : {ZipEntryFault::bad_crc, ZipEntryFault::corrupt_stream,
                                      ZipEntryFault::truncated_stream, ZipEntryFault::short_stream}) {
        TemporaryFolder folder;
        SyntheticRomSet set("roms/rv1");
        // The CRC is given as 0 and not tested, so the error has to come from unpacking the entry.
        set.add_file("rv1wav0.bin", 0, 0x100000, true).zip_fault = fault;
        set.write_zip(folder.path());
        select_set(folder, set);
        std::vector<uint8_t> buffer(0x100000);
        try {
            load_rom(0, buffer, "rv1wav0.bin", false);
            ADD_FAILURE() << "no error";
        } catch (const EmulationError& error) {
            EXPECT_STREQ(error.what(), "Unzip error : \"rv1wav0.bin\"");
        }
    }
}

}  // namespace
