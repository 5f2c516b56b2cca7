#pragma once

#include <cstdint>
#include <memory>

#include "bus/memory_bus.h"
#include "tests/video/display_list_writer.h"
#include "video/polygon_device.h"

// A board's polygon device with its register and fog-table siblings on a bus, written through
// the bus as the game writes them.
class PolygonDeviceBus {
public:
    static constexpr uint32_t polygon_base = 0x70000000;
    static constexpr uint32_t polygon_size = 0x20000;
    static constexpr uint32_t register_base = 0x90020000;
    static constexpr uint32_t fog_table_base = 0x90010000;
    static constexpr uint32_t sibling_size = 0x8000;
    static constexpr uint32_t bank0_list = 0x18400;
    static constexpr uint32_t bank1_list = 0x10400;
    static constexpr uint32_t window_blocks = 0x18000;
    static constexpr uint32_t window_block_size = 0x80;
    // Model numbers as a list names them: entry W draws the table's model W + 69.
    static constexpr uint32_t model_base = 69;

    PolygonDeviceBus() {
        auto polygon_device = std::make_unique<PolygonDevice>("polygon");
        polygon_device->allocate(polygon_size);
        polygon_device->base = polygon_base;
        auto registers = std::make_unique<MemoryDevice>("polygon_register");
        registers->allocate(sibling_size);
        registers->base = register_base;
        auto fog_table = std::make_unique<MemoryDevice>("polygon_fog_table");
        fog_table->allocate(sibling_size);
        fog_table->base = fog_table_base;
        polygon = polygon_device.get();
        polygon->register_device = registers.get();
        polygon->fog_table_device = fog_table.get();
        bus.add_device(std::move(polygon_device));
        bus.add_device(std::move(registers));
        bus.add_device(std::move(fog_table));
        bus.build_page_table();
    }

    DisplayListWriter list(uint32_t offset) { return DisplayListWriter(bus, polygon_base + offset); }
    void window_word(uint32_t window, uint32_t at, uint16_t value) {
        bus.write(polygon_base + window_blocks + window * window_block_size + at, value, 2);
    }

    // The game's request for a frame.
    void request_frame() { bus.write(polygon_base + 0x04, 1, 4); }

    uint32_t ram_long(uint32_t offset) { return polygon->MemoryDevice::read(polygon_base + offset, 4); }

    MemoryBus bus;
    PolygonDevice* polygon = nullptr;
};
