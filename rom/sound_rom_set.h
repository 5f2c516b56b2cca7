#pragma once

#include <array>
#include <cstdint>

#include "rom/rom_file.h"

inline constexpr uint32_t sound_data_rom_size = 0x80000;
inline constexpr uint32_t wave_rom_file_size = 0x100000;
inline constexpr uint32_t wave_rom_size = 4 * wave_rom_file_size;

// A board family's sound ROMs. Wave file i goes to offset i * `wave_rom_file_size` of the wave
// ROM, so the list is in load order, not in the order of the file names.
struct SoundRomSet {
    RomFile data;
    std::array<RomFile, 4> waves;
};
