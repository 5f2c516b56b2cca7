#pragma once

#include "board/board.h"

// What the six game boards do alike once they are built.

// The run step before each slice: the sound device's master volumes from the io words the game
// writes (0x24 left, 0x22 right; 63 is unity).
void update_sound_volume(MemoryBus& bus);

// The polygon device's render request cleared and both display lists left empty.
void end_board_frame(MemoryBus& bus);

// Writes the "EEPROM" device to `path` once the board is built, unless the file could not be read
// at set-up. A failure, or the file kept, goes to the debug output and a box; nothing is thrown,
// since this runs from destructors.
void save_board_eeprom(const Board& board, const char* path) noexcept;
