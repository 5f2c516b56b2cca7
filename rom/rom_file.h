#pragma once

#include <cstdint>

// One file of a ROM set. Lists of them end with an entry whose name is null.
struct RomFile {
    const char* name;
    uint32_t crc;
};
