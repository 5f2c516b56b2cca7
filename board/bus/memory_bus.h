#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board/bus/memory_device.h"

// A board's 4 GB address space: 64 pages of 64 MB, each listing the devices whose first or last
// byte lies in it. The bus owns its devices.
class MemoryBus {
public:
    static constexpr int max_devices = 32;
    static constexpr int page_count = 64;
    static constexpr int devices_per_page = 8;
    static constexpr int page_shift = 26;

    // Stores the device in the first empty slot; throws when all 32 are taken.
    void add_device(std::unique_ptr<MemoryDevice> device);
    // Throws when a page would hold more than 8 devices.
    void build_page_table();

    uint32_t read(uint32_t address, int size) { return device_at(address).read(address, size); }
    void write(uint32_t address, uint32_t value, int size) { device_at(address).write(address, value, size); }

    MemoryDevice* find_device(const char* name) const;

    std::array<std::unique_ptr<MemoryDevice>, max_devices> devices;
    std::array<std::array<MemoryDevice*, devices_per_page>, page_count> pages{};

private:
    MemoryDevice& device_at(uint32_t address) const {
        // Entries of a page are filled from the front, so the first empty one ends the list;
        // a page of one device is served by its first test.
        for (MemoryDevice* device : pages[address >> page_shift]) {
            if (!device) break;
            if (device->contains(address)) return *device;
        }
        throw_bus_error();
    }
    [[noreturn]] static void throw_bus_error();
};
