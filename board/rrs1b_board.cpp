/*
 * Fills in the same three set-up steps as its sibling board, with its own ROM set and hook
 * addresses.
 */
#include "board/rrs1b_board.h"

#include "board/board_hooks.h"
#include "board/board_setup.h"
#include "rom/file_loader.h"
#include "rom/rom_sets.h"

namespace {

constexpr BoardHooks hooks{{0xCDC6, 0x20414, 0x29FB0, 0x2A95E, 0x2A9EC}, 0x568};

}  // namespace

// Needed here because the base class leaves saving at destruction to its leaves.
Rrs1BBoard::~Rrs1BBoard() { save_eeprom(); }

void Rrs1BBoard::install_hooks() { install_board_hooks(cpu, hooks); }

void Rrs1BBoard::set_rom_directory() { FileLoader::instance().set_directory(rrs1b_rom_set.directory); }

void Rrs1BBoard::load_program_rom() { add_program_rom(*this, rrs1b_rom_set.program, [this] { install_hooks(); }); }
