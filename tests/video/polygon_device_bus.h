#pragma once

#include <cstdint>
#include <memory>

#include "bus/memory_bus.h"
#include "video/polygon_device.h"

// A board's polygon device with its register and fog-table siblings, at the board's addresses.
namespace polygon_device_bus {

inline constexpr uint32_t polygon_base = 0x70000000;
inline constexpr uint32_t polygon_size = 0x20000;
inline constexpr uint32_t register_base = 0x90020000;
inline constexpr uint32_t fog_table_base = 0x90010000;
inline constexpr uint32_t sibling_size = 0x8000;

// Adds the three to `bus` (which owns them), builds its page table and gives the polygon device.
inline PolygonDevice* add_to(MemoryBus& bus) {
    auto polygon = std::make_unique<PolygonDevice>("polygon");
    polygon->allocate(polygon_size);
    polygon->base = polygon_base;
    auto registers = std::make_unique<MemoryDevice>("polygon_register");
    registers->allocate(sibling_size);
    registers->base = register_base;
    auto fog_table = std::make_unique<MemoryDevice>("polygon_fog_table");
    fog_table->allocate(sibling_size);
    fog_table->base = fog_table_base;
    PolygonDevice* device = polygon.get();
    device->register_device = registers.get();
    device->fog_table_device = fog_table.get();
    bus.add_device(std::move(polygon));
    bus.add_device(std::move(registers));
    bus.add_device(std::move(fog_table));
    bus.build_page_table();
    return device;
}

}  // namespace polygon_device_bus
