#pragma once

#include <array>

#include "rom/graphics_rom_set.h"
#include "rom/rom_file.h"
#include "rom/sound_rom_set.h"

// Everything one board loads, and the folder (or, with ".zip", the archive) it loads it from.
struct BoardRomSet {
    const char* directory;
    // Supplying bytes 0, 1, 2 and 3 of every program ROM long, in that order.
    std::array<RomFile, 4> program;
    const SoundRomSet* sound;
    const GraphicsRomSet* graphics;
};
