#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rom/rom_sets.h"
#include "tests/support/romset/synthetic_rom_set.h"

// A board the test drive game of tests/fixtures/test_drive is built for.
struct TestDriveBoard {
    const char* name;  // as in the game's image, test_drive_<name>.bin
    const BoardRomSet* roms;
    int system_index;
    const char* eeprom_file;
    // Texture pages of 2048 texels a side, whose CG maps carry bit 14 of the tile codes apart.
    bool mode2048;
};

inline constexpr TestDriveBoard test_drive_boards[] = {
    {"rr1", &rr1_rom_set, 0, "eeprom/rr1.bin", true},
    {"rrs1a", &rrs1a_rom_set, 1, "eeprom/rrs1.bin", true},
    {"rv1a", &rv1a_rom_set, 3, "eeprom/rv1.bin", false},
};

// The game's image as the build made it for the board.
std::vector<uint8_t> test_drive_program(const TestDriveBoard& board);
// The game's symbols for the board, in address order, as nm lists them: the size is 0 where the
// symbol has none (the linker's own).
struct TestDriveSymbol {
    uint32_t address;
    uint32_t size;
    char type;
    std::string name;
};
std::vector<TestDriveSymbol> test_drive_symbols(const TestDriveBoard& board);

// The board's whole set with the game in it: its program, its two models in the point ROM,
// the CG tiles and the cell map that texture them, and the coin jingle in the sound ROMs.
// Every other file is as `SyntheticRomSet::for_board` makes it.
SyntheticRomSet test_drive_rom_set(const TestDriveBoard& board);
