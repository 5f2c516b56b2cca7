/*
 * Supplies the shared board helpers with this board's ROM set and hook values; destruction saves
 * the EEPROM.
 */
#include "board/rv1b_board.h"

#include "board/board_hooks.h"
#include "board/board_setup.h"
#include "rom/file_loader.h"
#include "rom/rom_sets.h"

namespace {

// The first value and 0x55A equal those of the rv1a table; the other four differ.
constexpr BoardHooks hooks{{0x40EE, 0x642E, 0x64BC, 0x9F9E, 0x2BD38}, 0x55A};

}  // namespace

Rv1BBoard::~Rv1BBoard() { save_eeprom(); }

void Rv1BBoard::install_hooks() { install_board_hooks(cpu, hooks); }

void Rv1BBoard::set_rom_directory() { FileLoader::instance().set_directory(rv1b_rom_set.directory); }

void Rv1BBoard::load_program_rom() { add_program_rom(*this, rv1b_rom_set.program, [this] { install_hooks(); }); }
