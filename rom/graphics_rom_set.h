#pragma once

#include "rom/rom_file.h"

// What a board hands the renderer: the files its models, textures and CG maps come from.
struct GraphicsRomSet {
    // Three files per bank (low, middle, high byte), read three at a time up to a null name.
    const RomFile* point_roms;
    // In bank order, up to a null name.
    const RomFile* cg_roms;
    RomFile cg_map_low;
    RomFile cg_map_high;
    // No board names one.
    const char* palette_file;
};
