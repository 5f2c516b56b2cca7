#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rom/rom_file.h"

inline constexpr uint32_t program_rom_file_size = 0x80000;
inline constexpr uint32_t program_rom_size = 4 * program_rom_file_size;

// File k supplies byte k of every long of the program ROM, so the first file holds bits 31-24.
void interleave_program_rom(const std::array<std::span<const uint8_t, program_rom_file_size>, 4>& files,
                            std::span<uint8_t, program_rom_size> image);

// Loads the four files (CRC tested, through `load_rom`) and interleaves them into `image`.
void load_program_rom_files(const std::array<RomFile, 4>& files, std::span<uint8_t, program_rom_size> image);
