#pragma once

#include <array>
#include <functional>

#include "board/board.h"
#include "board/board_family.h"
#include "rom/rom_file.h"

// The steps every board's `setup` shares.

// Step 2: "prog_rom" (2 MB at 0) from the four program files, CRC tested. The hooks go in while
// the device is still writable; then it becomes read-only.
void add_program_rom(Board& board, const std::array<RomFile, 4>& files, const std::function<void()>& install_hooks);

// Steps 3 to 12: the rest of the family's memory map in table order with each device's initial
// contents (the sound ROMs and the EEPROM file among them), the page table, then `ready` and the
// CPU's reset from the program ROM's vectors.
void complete_setup(Board& board, const BoardFamily& family);
