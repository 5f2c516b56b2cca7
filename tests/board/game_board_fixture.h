#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/rr1_board.h"
#include "board/rrs1_board.h"
#include "board/rrs1a_board.h"
#include "board/rrs1b_board.h"
#include "board/rv1_board.h"
#include "board/rv1a_board.h"
#include "board/rv1b_board.h"
#include "board/rv2_board.h"
#include "rom/rom_sets.h"
#include "tests/support/cpu_test_machine.h"
#include "tests/support/romset/scoped_working_directory.h"
#include "tests/support/romset/synthetic_rom_set.h"
#include "tests/support/romset/temporary_folder.h"

// One of the six game boards as the tests build it.
struct GameBoardKind {
    const char* title;
    const BoardRomSet* roms;
    std::unique_ptr<Board> (*make)();
    const char* eeprom_file;
};

template <class Leaf>
std::unique_ptr<Board> make_board() {
    return std::make_unique<Leaf>();
}

// By system index.
inline const GameBoardKind game_boards[] = {
    {"Rr1Board", &rr1_rom_set, &make_board<Rr1Board>, "eeprom/rr1.bin"},
    {"Rrs1ABoard", &rrs1a_rom_set, &make_board<Rrs1ABoard>, "eeprom/rrs1.bin"},
    {"Rrs1BBoard", &rrs1b_rom_set, &make_board<Rrs1BBoard>, "eeprom/rrs1.bin"},
    {"Rv1ABoard", &rv1a_rom_set, &make_board<Rv1ABoard>, "eeprom/rv1.bin"},
    {"Rv1BBoard", &rv1b_rom_set, &make_board<Rv1BBoard>, "eeprom/rv1.bin"},
    {"Rv2Board", &rv2_rom_set, &make_board<Rv2Board>, "eeprom/rv1.bin"},
};

inline const GameBoardKind& rr1_board = game_boards[0];
inline const GameBoardKind& rrs1a_board = game_boards[1];
inline const GameBoardKind& rrs1b_board = game_boards[2];
inline const GameBoardKind& rv1a_board = game_boards[3];
inline const GameBoardKind& rv1b_board = game_boards[4];
inline const GameBoardKind& rv2_board = game_boards[5];

inline std::string board_title(const ::testing::TestParamInfo<const GameBoardKind*>& info) { return info.param->title; }

// The game program of the board tests, tests/fixtures/m68k/board_program.s.
inline uint32_t program_label(const std::string& name) { return CpuTestMachine::label("board_program", name); }

inline const std::vector<uint8_t>& board_program() {
    static const std::vector<uint8_t> image = CpuTestMachine::fixture("board_program");
    return image;
}

// The program's counters in "main_ram".
inline constexpr uint32_t frames_counter = 0x10000000;
inline uint32_t level_counter(uint32_t level) { return 0x10000100 + 4 * level; }

// Every interrupt countdown back at the state of program start.
inline void reset_interrupt_countdowns() {
    for (InterruptRaiser* raiser : {&Rr1Board::frame_interrupt, &Rr1Board::hook_interrupt, &Rrs1Board::frame_interrupt,
                                    &Rrs1Board::hook_interrupt, &Rv1Board::frame_interrupt, &Rv1Board::hook_interrupt})
        raiser->countdown = 0;
}

// A temporary working folder holding the synthetic ROM sets and the EEPROM files the boards use.
class GameBoardFixture {
public:
    GameBoardFixture() : working_directory(folder.path()) { reset_interrupt_countdowns(); }

    // A board's full set with the test program as its program ROM.
    static SyntheticRomSet rom_set(const GameBoardKind& kind) {
        SyntheticRomSet set = SyntheticRomSet::for_board(*kind.roms);
        set.set_program_image(board_program());
        return set;
    }

    void write(const SyntheticRomSet& set, bool zip) const {
        if (zip) {
            set.write_zip(folder.path());
        } else {
            set.write_folder(folder.path());
        }
    }

    // Writes the board's set (changed as asked) and builds the board from it.
    std::unique_ptr<Board> build(const GameBoardKind& kind, bool zip = false,
                                 const std::function<void(SyntheticRomSet&)>& change = {}) const {
        SyntheticRomSet set = rom_set(kind);
        if (change) change(set);
        write(set, zip);
        std::unique_ptr<Board> board = kind.make();
        board->setup();
        return board;
    }

    TemporaryFolder folder;
    ScopedWorkingDirectory working_directory;
};
