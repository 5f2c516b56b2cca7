/*
 * Pins the tables that describe each board's ROM files: names, CRCs, folders, and which sound and
 * graphics sets the boards share. The expected values are written out again here, so an accidental
 * edit to a table fails a test. Boards are checked through `board_rom_sets`, whose order matters
 * because the index identifies the system. The graphics tests first copy the null-terminated lists
 * into vectors, so that they can check lengths and positions.
 */
#include "rom/rom_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies entries up to the first one with a null name, which is left out. The list must have that
// end marker, or the loop would run past the array; a list holding only the marker gives an empty
// vector.
std::vector<RomFile> entries(const RomFile* list) {
    std::vector<RomFile> out;
    for (; list->name; ++list) out.push_back(*list);
    return out;
}

struct BoardCase {
    const BoardRomSet* set;
    const char* directory;
    const char* program_prefix;  // the program names are prefix + "uu", "um", "lm", "ll" + suffix
    const char* program_suffix;
    // CRC of `program[2]`, the `lm` file.
    uint32_t lm_crc;
    const SoundRomSet* sound;
    const GraphicsRomSet* graphics;
};

// The rows follow the index order of `board_rom_sets`. The a and b variants share a folder and
// differ in their program files, and rv2 has its own programs but uses the sound and graphics sets
// of rv1.
const BoardCase boards[] = {
    {&rr1_rom_set, "roms/rr1", "rr1prg-", ".bin", 0x68E13830, &rr1_sound_roms, &rr1_graphics_rom_set},
    {&rrs1a_rom_set, "roms/rrs1", "rrs1prg-", ".bin", 0x562F747A, &rrs1_sound_roms, &rrs1_graphics_rom_set},
    {&rrs1b_rom_set, "roms/rrs1", "rrs1prg-", "b.bin", 0x8E86F199, &rrs1_sound_roms, &rrs1_graphics_rom_set},
    {&rv1a_rom_set, "roms/rv1", "rv1prg", ".bin", 0x0D4D9F74, &rv1_sound_roms, &rv1_graphics_rom_set},
    {&rv1b_rom_set, "roms/rv1", "rv1prg", "b.bin", 0x6AB7E9CE, &rv1_sound_roms, &rv1_graphics_rom_set},
    {&rv2_rom_set, "roms/rv2", "rv2prg", "b.bin", 0x894BE0C3, &rv1_sound_roms, &rv1_graphics_rom_set},
};

TEST(RomSets, EachSystemIndexHasItsBoardsFilesAndFolder) {
    // Asserted because the loop runs to `board_rom_sets.size()` and indexes `boards` with it; a
    // longer list would read past the end.
    ASSERT_EQ(board_rom_sets.size(), std::size(boards));
    for (std::size_t index = 0; index < board_rom_sets.size(); ++index) {
        const BoardCase& c = boards[index];
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(board_rom_sets[index], c.set);
        EXPECT_STREQ(c.set->directory, c.directory);
        const char* parts[] = {"uu", "um", "lm", "ll"};
        for (int k = 0; k < 4; ++k) {
            // For `rrs1b_rom_set` and k = 2 this builds "rrs1prg-lmb.bin". The `std::string` on
            // one side makes the comparison one of text.
            EXPECT_EQ(c.set->program[k].name, std::string(c.program_prefix) + parts[k] + c.program_suffix);
        }
        EXPECT_EQ(c.set->program[2].crc, c.lm_crc);
        // Compares addresses, so boards that share a set must point to the same object and not to
        // an equal copy.
        EXPECT_EQ(c.set->sound, c.sound);
        EXPECT_EQ(c.set->graphics, c.graphics);
    }
}

// Takes one file per board other than `lm`, so together with the table above two of each board's
// four program CRCs are pinned.
TEST(RomSets, ProgramCrcsOfEveryBoard) {
    EXPECT_EQ(rr1_rom_set.program[0].crc, 0xC1371F96u);
    EXPECT_EQ(rrs1a_rom_set.program[3].crc, 0xFBF785A2u);
    EXPECT_EQ(rrs1b_rom_set.program[1].crc, 0x78C360B6u);
    EXPECT_EQ(rv1a_rom_set.program[3].crc, 0x5DFCE6CDu);
    EXPECT_EQ(rv1b_rom_set.program[0].crc, 0x92F834D6u);
    EXPECT_EQ(rv2_rom_set.program[3].crc, 0x3017CD1Eu);
}

struct SoundCase {
    const SoundRomSet* sound;
    const char* data;
    uint32_t data_crc;
    const char* waves[4];  // in load order: 0, 2, 1, 3
};

TEST(RomSets, SoundRomsListTheWavesInLoadOrder) {
    const SoundCase cases[] = {
        {&rr1_sound_roms, "RR1DATA.BIN", 0x18F5F748, {"RR1WAVE-0.BIN", "RR1WAVE-2.BIN", "RR1WAVE-1.BIN", "RR1WAVE-3.BIN"}},
        {&rrs1_sound_roms, "rrs1data.bin", 0xB7063AA8,
         {"rrs1wave-0.bin", "rrs1wave-2.bin", "rrs1wave-1.bin", "rrs1wave-3.bin"}},
        {&rv1_sound_roms, "rv1data.bin", 0xD358EC20, {"rv1wav0.bin", "rv1wav2.bin", "rv1wav1.bin", "rv1wav3.bin"}},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_STREQ(c.sound->data.name, c.data);
        EXPECT_EQ(c.sound->data.crc, c.data_crc);
        for (int i = 0; i < 4; ++i) {
            EXPECT_STREQ(c.sound->waves[i].name, c.waves[i]);
            // Wave entries list 0 as their CRC, as these files are loaded without a CRC test.
            EXPECT_EQ(c.sound->waves[i].crc, 0u);
        }
    }
    EXPECT_EQ(sound_data_rom_size, 0x80000u);
    EXPECT_EQ(wave_rom_file_size, 0x100000u);
    // Four wave files of 0x100000 bytes each make up 0x400000.
    EXPECT_EQ(wave_rom_size, 0x400000u);
}

// Holds the list lengths and a few spot values for one graphics set. `banks` counts groups of
// three point ROMs, so 4 banks mean 12 files.
struct GraphicsCase {
    const GraphicsRomSet* graphics;
    std::size_t banks;
    std::size_t cg_roms;
    const char* first_bank[3];
    RomFile point_spot;  // one later point ROM
    RomFile cg_spot;
    RomFile map_low;
    RomFile map_high;
};

TEST(RomSets, GraphicsDescriptorsListBanksOfThreeAndTheCgFiles) {
    const GraphicsCase cases[] = {
        {&rr1_graphics_rom_set, 2, 4, {"rr1pot-l0.bin", "rr1pot-m0.bin", "rr1pot-u0.bin"},
         {"rr1pot-u1.bin", 0x31D92475}, {"rr1cg2.bin", 0x18E2D2BD}, {"rr1ccrl.bin", 0x6092D181},
         {"rr1ccrh.bin", 0xDD332FD5}},
        {&rv1_graphics_rom_set, 4, 8, {"rv1pot-l0.bin", "rv1pot-m0.bin", "rv1pot-u0.bin"},
         {"rv1pot-m3.bin", 0x2953BBB4}, {"rv1cg7.bin", 0xB39147CA}, {"rv1ccr-l.bin", 0xBC634F72},
         {"rv1ccr-h.bin", 0xA741B262}},
        {&rrs1_graphics_rom_set, 2, 4, {"rrs1pot-l0.bin", "rrs1pot-m0.bin", "rrs1pot-u0.bin"},
         {"rrs1pot-l1.bin", 0x094FA832}, {"rrs1cg0.bin", 0x714C0091}, {"rrs1ccrl.bin", 0x304A8B57},
         {"rrs1ccrh.bin", 0xBD3C86AB}},
    };
    for (const GraphicsCase& c : cases) {
        SCOPED_TRACE(c.map_low.name);
        const std::vector<RomFile> points = entries(c.graphics->point_roms);
        // Asserted since the next line reads the first three entries.
        ASSERT_EQ(points.size(), 3 * c.banks);
        for (int i = 0; i < 3; ++i) EXPECT_STREQ(points[i].name, c.first_bank[i]);
        // The flag is needed because a missing name would skip the CRC comparison inside the loop
        // and let the test pass unnoticed.
        bool spot_found = false;
        for (const RomFile& point : points) {
            if (std::string(point.name) == c.point_spot.name) {
                spot_found = true;
                EXPECT_EQ(point.crc, c.point_spot.crc);
            }
        }
        EXPECT_TRUE(spot_found);

        const std::vector<RomFile> cg = entries(c.graphics->cg_roms);
        ASSERT_EQ(cg.size(), c.cg_roms);
        for (std::size_t i = 0; i < cg.size(); ++i) {
            // The position in the list must equal the number in the name: entry 7 has to contain
            // "cg7.bin".
            EXPECT_NE(std::string(cg[i].name).find("cg" + std::to_string(i) + ".bin"), std::string::npos);
        }
        bool cg_found = false;
        for (const RomFile& file : cg) {
            if (std::string(file.name) == c.cg_spot.name) {
                cg_found = true;
                EXPECT_EQ(file.crc, c.cg_spot.crc);
            }
        }
        EXPECT_TRUE(cg_found);

        EXPECT_STREQ(c.graphics->cg_map_low.name, c.map_low.name);
        EXPECT_EQ(c.graphics->cg_map_low.crc, c.map_low.crc);
        EXPECT_STREQ(c.graphics->cg_map_high.name, c.map_high.name);
        EXPECT_EQ(c.graphics->cg_map_high.crc, c.map_high.crc);
        // None of these three sets names a palette file.
        EXPECT_EQ(c.graphics->palette_file, nullptr);
    }
}

TEST(RomSets, PointRomBanksAreLowMiddleHighTriplets) {
    for (const GraphicsRomSet* graphics : {&rr1_graphics_rom_set, &rv1_graphics_rom_set, &rrs1_graphics_rom_set}) {
        const std::vector<RomFile> points = entries(graphics->point_roms);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::string name = points[i].name;
            // The remainder picks the letter and the quotient the bank: entry 7 gives 7 % 3 = 1
            // and 7 / 3 = 2, so its name must end in "m2.bin".
            const std::string tag = std::string(1, "lmu"[i % 3]) + std::to_string(i / 3) + ".bin";
            // A name shorter than the tag would make the start position wrap round, and `substr`
            // would then throw.
            EXPECT_EQ(name.substr(name.size() - tag.size()), tag) << name;
        }
    }
}

}  // namespace
