/*
 * Supplies the program ROM, ROM folder and hook addresses that the base class's `setup` asks for
 * through its virtual steps.
 */
#include "board/rrs1a_board.h"

#include "board/board_hooks.h"
#include "board/board_setup.h"
#include "rom/file_loader.h"
#include "rom/rom_sets.h"

namespace {

constexpr BoardHooks hooks{{0xCBA0, 0x20168, 0x29CBC, 0x2A66A, 0x2A6F8}, 0x568};

}  // namespace

// The base class declares no destructor that saves, so this leaf does it.
Rrs1ABoard::~Rrs1ABoard() { save_eeprom(); }

void Rrs1ABoard::install_hooks() { install_board_hooks(cpu, hooks); }

void Rrs1ABoard::set_rom_directory() { FileLoader::instance().set_directory(rrs1a_rom_set.directory); }

void Rrs1ABoard::load_program_rom() { add_program_rom(*this, rrs1a_rom_set.program, [this] { install_hooks(); }); }
