#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "bus/memory_device.h"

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

    // A device of exactly the plain class is served without the virtual call.
    uint32_t read(uint32_t address, int size) {
        const Entry entry = entry_at(address);
        return entry.plain ? entry.device->MemoryDevice::read(address, size) : entry.device->read(address, size);
    }
    void write(uint32_t address, uint32_t value, int size) {
        const Entry entry = entry_at(address);
        if (entry.plain) entry.device->MemoryDevice::write(address, value, size);
        else entry.device->write(address, value, size);
    }

    // The CPU's fast path: the buffer bytes of an access of `size` bytes when the first device of
    // the address's page is a plain MemoryDevice that holds them all; null for anything else (other
    // devices, other entries of the page, an access past a buffer's end), which takes `read` and
    // `write` instead. The write form, like MemoryDevice::write, needs `writable` and clears `clean`.
    // Forced inline: each CPU access folds them into a few tests.
    [[gnu::always_inline]] const uint8_t* plain_bytes(uint32_t address, int size) const {
        const MemoryDevice* device = plain_first_device(address);
        if (!device || !device->in_buffer(address - device->base, size)) [[unlikely]]
            return nullptr;
        return &device->data[address - device->base];
    }
    [[gnu::always_inline]] uint8_t* plain_bytes_for_write(uint32_t address, int size) {
        MemoryDevice* device = plain_first_device(address);
        if (!device || !device->writable || !device->in_buffer(address - device->base, size)) [[unlikely]]
            return nullptr;
        device->clean = 0;
        return &device->data[address - device->base];
    }

    MemoryDevice* find_device(const char* name) const;

    std::array<std::unique_ptr<MemoryDevice>, max_devices> devices;
    std::array<std::array<MemoryDevice*, devices_per_page>, page_count> pages{};

private:
    struct Entry {
        MemoryDevice* device;
        bool plain;  // the device's class is MemoryDevice itself, so its read and write are the plain ones
    };

    // Most pages hold one device, served by this first test; the rest of a page is searched out of line.
    Entry entry_at(uint32_t address) const {
        const uint32_t page = address >> page_shift;
        MemoryDevice* first = pages[page][0];
        if (first && first->contains(address)) return {first, (plain_entries[page] & 1) != 0};
        return search_page(address);
    }
    Entry search_page(uint32_t address) const;
    MemoryDevice* plain_first_device(uint32_t address) const { return plain_first_devices[address >> page_shift]; }
    [[noreturn]] static void throw_bus_error();

    static_assert(devices_per_page <= 8, "one byte of flags per page");
    std::array<uint8_t, page_count> plain_entries{};  // bit i of page p: `pages[p][i]` is a plain MemoryDevice
    // `pages[p][0]` where it is a plain MemoryDevice, else null: the fast paths' one lookup.
    std::array<MemoryDevice*, page_count> plain_first_devices{};
};
