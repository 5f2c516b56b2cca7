#pragma once

#include <cstdint>
#include <memory>

#include "rom/sound_rom_set.h"

class SoundDevice;

// Which memory-map rows a family has.
enum BoardMapFamily : uint8_t { MAP_RR1 = 1, MAP_RRS1 = 2, MAP_RV1 = 4 };

// What the set-ups of the three board families differ in, after the program ROM.
struct BoardFamily {
    BoardMapFamily map;
    const SoundRomSet* sound_roms;
    // Relative to the working folder.
    const char* eeprom_path;
    // The family's variant of the "sound" device.
    std::unique_ptr<SoundDevice> (*make_sound_device)(const char* name);
};
