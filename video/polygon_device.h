#pragma once

#include <array>
#include <cstdint>

#include "bus/memory_device.h"
#include "bus/palette_device.h"
#include "video/polygon_window_block.h"

// The "polygon" device: polygon RAM with a register block, a data port into a point RAM of its
// own, and a mirror of the upper half onto the eight views' window blocks.
class PolygonDevice : public MemoryDevice {
public:
    static constexpr uint32_t data_port_start = 0xC00;
    static constexpr uint32_t data_port_end = 0x10000;
    static constexpr uint32_t window_mirror_mask = 0x7FFF;
    static constexpr uint32_t window_mirror_size = 8 * PolygonWindowBlock::block_size;
    static constexpr uint32_t point_ram_base = 0xF00000;
    static constexpr uint32_t point_ram_size = 0x80000;
    static constexpr uint32_t unmapped_value = 0xEEEEEEEE;

    explicit PolygonDevice(const char* device_name);

    uint32_t read(uint32_t address, int size) override;
    void write(uint32_t address, uint32_t value, int size) override;

    // Signed big-endian values of polygon RAM at an emulated address, for the display lists.
    float read_be32(uint32_t address) const;
    int read_be16(uint32_t address) const;

    int bank = 0;
    uint8_t render_request = 0;
    float model_position_scale = 0.001f;
    float position_scale = 0.002f;
    std::array<float, 3> fade_color{};
    std::array<PolygonWindowBlock, 8> window_blocks;
    MemoryDevice point_ram{""};
    uint32_t data_port_address = 0;
    // Siblings on the same bus, which owns them.
    MemoryDevice* register_device = nullptr;
    PaletteDevice* palette_device = nullptr;
    MemoryDevice* fog_table_device = nullptr;

private:
    // The whole 32-bit word at `data_port_address` lies in point RAM.
    bool port_word_in_point_ram() const;
    void write_register(uint32_t offset, uint32_t& value);
};
