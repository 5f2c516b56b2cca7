/*
 * Ties the shared board helpers to one ROM set and one table of hook values, and saves the EEPROM
 * when the board is destroyed.
 */
#include "board/rv1a_board.h"

#include "board/board_hooks.h"
#include "board/board_setup.h"
#include "rom/file_loader.h"
#include "rom/rom_sets.h"

namespace {

constexpr BoardHooks hooks{{0x40EE, 0x624C, 0x62DA, 0x9DBE, 0x2B8E8}, 0x55A};

}  // namespace

Rv1ABoard::~Rv1ABoard() { save_eeprom(); }

void Rv1ABoard::install_hooks() { install_board_hooks(cpu, hooks); }

void Rv1ABoard::set_rom_directory() { FileLoader::instance().set_directory(rv1a_rom_set.directory); }

// The callback captures `this`, so the board must outlive it.
void Rv1ABoard::load_program_rom() { add_program_rom(*this, rv1a_rom_set.program, [this] { install_hooks(); }); }
