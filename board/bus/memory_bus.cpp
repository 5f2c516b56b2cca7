/*
 * Keeps a board's devices in slots filled from the front and indexes them by 64 MB page for fast
 * address lookup. Devices are added first, then the page table is built from them; it holds plain
 * pointers into the slots, so a device added later cannot be reached by address until the table is
 * built again.
 */
#include "board/bus/memory_bus.h"

#include <cstring>

#include "board/bus/emulation_error.h"

void MemoryBus::add_device(std::unique_ptr<MemoryDevice> device) {
    for (auto& slot : devices) {
        if (!slot) {
            slot = std::move(device);
            return;
        }
    }
    throw EmulationError("too many devices on the bus");
}

void MemoryBus::build_page_table() {
    for (auto& page : pages) page.fill(nullptr);
    for (int p = 0; p < page_count; ++p) {
        const uint32_t page_first = static_cast<uint32_t>(p) << page_shift;
        // Page 24, for example, runs from 0x60000000 to 0x63FFFFFF.
        const uint32_t page_last = page_first + ((1u << page_shift) - 1);
        int used = 0;
        for (const auto& device : devices) {
            if (!device) continue;
            const uint32_t first = device->base_address();
            const uint32_t last = first + device->size() - 1;
            const bool first_in = page_first <= first && first <= page_last;
            const bool last_in = page_first <= last && last <= page_last;
            if (!first_in && !last_in) continue;
            if (used == devices_per_page) throw EmulationError("too many devices in one page of the bus");
            pages[p][used++] = device.get();
        }
    }
}

MemoryDevice* MemoryBus::find_device(const char* name) const {
    for (const auto& device : devices) {
        // Slots fill from the front, so the first empty one ends the list.
        if (!device) break;
        if (std::strcmp(device->name(), name) == 0) return device.get();
    }
    return nullptr;
}

void MemoryBus::throw_bus_error() { throw EmulationError("Bus Error Exception"); }
