/*
 * Points the ROM at its image; 3 MB gets mask 0x1FFFFF.
 */
#include "sound/wave_rom.h"

#include <bit>

WaveRom::WaveRom(std::span<const uint8_t> image) {
    if (image.empty()) return;
    bytes = image.data();
    address_mask = static_cast<uint32_t>(std::bit_floor(image.size()) - 1);
}
