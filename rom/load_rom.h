#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Loads one board ROM file through the `FileLoader`, filling all of `buffer`, or throws an
// `EmulationError` naming the file. A short file passes (the rest of the buffer is zero), and so
// does a CRC mismatch when `check_crc` is false.
void load_rom(uint32_t crc, std::span<uint8_t> buffer, std::string_view name, bool check_crc);
