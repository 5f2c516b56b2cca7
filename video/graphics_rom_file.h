#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How the renderer reads its graphics ROM files through the `FileLoader`. A missing file or an
// archive entry that cannot be unpacked throws an `EmulationError` naming the file; a CRC
// mismatch only shows a warning box, and the bytes are used anyway.

// The size of the buffer the file is read into: the file's size, but at most `limit`, the most
// of that file the board can use. A file, or an archive entry that only claims its size, cannot
// make the renderer allocate more. A file that cannot be found throws name + " not found.".
std::size_t graphics_rom_size(std::string_view name, std::size_t limit);
// Reads up to `buffer.size()` bytes of the file. Not found throws name + "not found.", an unzip
// error name + " : unzip error."; a CRC other than `crc` shows name + " : crc error." captioned
// "warning". A short file is not an error.
void load_graphics_rom(std::string_view name, std::span<uint8_t> buffer, uint32_t crc);
// The file up to `limit` bytes, sized and checked as above.
std::vector<uint8_t> read_graphics_rom(std::string_view name, uint32_t crc, std::size_t limit);
