/*
 * Routes each access to the device that holds its address. Devices are added and sized first;
 * build_page_table then files them under the 64 MB pages where their ranges begin or end, and a
 * lookup walks one page's short list. The table holds raw pointers placed by the base and size of
 * that moment, so a device added, moved or resized later needs a rebuild.
 */
#include "bus/memory_bus.h"

#include <cstring>
#include <typeinfo>

#include "bus/emulation_error.h"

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
    plain_entries.fill(0);
    plain_first_devices.fill(nullptr);
    for (int p = 0; p < page_count; ++p) {
        const uint32_t page_first = static_cast<uint32_t>(p) << page_shift;
        const uint32_t page_last = page_first + ((1u << page_shift) - 1);
        int used = 0;
        // Slot order decides overlaps: the device added first comes first in the page and answers.
        for (const auto& device : devices) {
            if (!device) continue;
            const uint32_t first = device->base_address();
            const uint32_t last = first + device->size() - 1;
            const bool first_in = page_first <= first && first <= page_last;
            const bool last_in = page_first <= last && last <= page_last;
            if (!first_in && !last_in) continue;
            if (used == devices_per_page) throw EmulationError("too many devices in one page of the bus");
            const MemoryDevice& entry = *device;
            // typeid of the dereferenced object gives its dynamic class, so a subclass is not
            // flagged and its overrides still run through the virtual call.
            if (typeid(entry) == typeid(MemoryDevice)) plain_entries[p] |= static_cast<uint8_t>(1u << used);
            pages[p][used++] = device.get();
        }
        if (plain_entries[p] & 1) plain_first_devices[p] = pages[p][0];
    }
}

MemoryDevice* MemoryBus::find_device(const char* name) const {
    // Slots fill from the front, so an empty one ends the search; of two equal names, the earlier
    // device wins.
    for (const auto& device : devices) {
        if (!device) break;
        if (std::strcmp(device->name(), name) == 0) return device.get();
    }
    return nullptr;
}

MemoryBus::Entry MemoryBus::search_page(uint32_t address) const {
    // Entries of a page are filled from the front, so the first empty one ends the list.
    const uint32_t page = address >> page_shift;
    for (int i = 0; i < devices_per_page; ++i) {
        MemoryDevice* device = pages[page][i];
        if (!device) break;
        if (device->contains(address)) return {device, ((plain_entries[page] >> i) & 1) != 0};
    }
    throw_bus_error();
}

void MemoryBus::throw_bus_error() { throw EmulationError("Bus Error Exception"); }
