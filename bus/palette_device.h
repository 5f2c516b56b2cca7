#pragma once

#include "bus/memory_device.h"

// The board's "palette" device: three 32 KB colour planes (red, green, blue). A write that
// changes a colour marks the palette it belongs to as needing a rebuild.
class PaletteDevice : public MemoryDevice {
public:
    using MemoryDevice::MemoryDevice;
    void write(uint32_t address, uint32_t value, int size) override;

    static constexpr uint32_t plane_mask = 0x7FFF;
    static constexpr uint32_t text_colors_start = 0x7F00;

    uint8_t polygon_colors_clean = 0;
    uint8_t text_colors_clean = 0;
};
