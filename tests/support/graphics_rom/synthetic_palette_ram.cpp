/*
 * Stores a color at the same offset in three planes: palette 2, entry 3 goes to offset 515 of
 * each.
 */
#include "tests/support/graphics_rom/synthetic_palette_ram.h"

void SyntheticPaletteRam::set_color(int palette, int entry, uint8_t red, uint8_t green, uint8_t blue) {
    const auto at = static_cast<std::size_t>(palette * entries_per_palette + entry);
    bytes.at(at) = red;
    bytes.at(plane_bytes + at) = green;
    bytes.at(2 * plane_bytes + at) = blue;
}
