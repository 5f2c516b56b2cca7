#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How the renderer reads its graphics ROM files through the `FileLoader`. A missing file or an
// archive entry that cannot be unpacked throws an `EmulationError` naming the file; a CRC
// mismatch only shows a warning box, and the bytes are used anyway.

// The file's size; a file that cannot be found throws name + " not found.".
int graphics_rom_size(std::string_view name);
// Reads up to `buffer.size()` bytes of the file. Not found throws name + "not found.", an unzip
// error name + " : unzip error."; a CRC other than `crc` shows name + " : crc error." captioned
// "warning". A short file is not an error.
void load_graphics_rom(std::string_view name, std::span<uint8_t> buffer, uint32_t crc);
// The whole file, checked as `load_graphics_rom` does.
std::vector<uint8_t> read_graphics_rom(std::string_view name, uint32_t crc);
