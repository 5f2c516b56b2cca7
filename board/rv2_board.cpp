/*
 * Gives the shared setup helpers this board's ROM set and hook values, with an EEPROM save on
 * destruction.
 */
#include "board/rv2_board.h"

#include "board/board_hooks.h"
#include "board/board_setup.h"
#include "rom/file_loader.h"
#include "rom/rom_sets.h"

namespace {

// Only the fifth value differs from the rv1b table.
constexpr BoardHooks hooks{{0x40EE, 0x642E, 0x64BC, 0x9F9E, 0x2B05C}, 0x55A};

}  // namespace

Rv2Board::~Rv2Board() { save_eeprom(); }

void Rv2Board::install_hooks() { install_board_hooks(cpu, hooks); }

void Rv2Board::set_rom_directory() { FileLoader::instance().set_directory(rv2_rom_set.directory); }

void Rv2Board::load_program_rom() { add_program_rom(*this, rv2_rom_set.program, [this] { install_hooks(); }); }
