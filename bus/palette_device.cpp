/*
 * Compares before storing, so rewriting a colour with its present value causes no rebuild.
 */
#include "bus/palette_device.h"

void PaletteDevice::write(uint32_t address, uint32_t value, int size) {
    const uint32_t offset = address - base;
    // Shifting a 32-bit value by 32 is undefined, so size 4 gets its mask directly.
    const uint32_t width_mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    if (load(offset, size) == (value & width_mask)) return;
    store(offset, value, size);
    // The mask drops the plane number: offset 0xFF10 becomes 0x7F10, a text colour.
    if ((offset & plane_mask) >= text_colors_start)
        text_colors_clean = 0;
    else
        polygon_colors_clean = 0;
}
