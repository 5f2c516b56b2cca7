#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "bus/memory_bus.h"
#include "bus/memory_device.h"

// RAM that records every access, for tests of the order in which an instruction touches memory.
class AccessLogDevice : public MemoryDevice {
public:
    struct Access {
        bool write;
        uint32_t address;
        int size;
        uint32_t value;
        bool operator==(const Access&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Access& access) {
            return out << (access.write ? "write " : "read ") << std::hex << access.address << '/' << access.size << '='
                       << access.value << std::dec;
        }
    };

    static Access read_of(uint32_t address, int size, uint32_t value) { return {false, address, size, value}; }
    static Access write_of(uint32_t address, int size, uint32_t value) { return {true, address, size, value}; }

    // Adds a device of `length` bytes at `base` to a built bus and rebuilds its page table.
    static AccessLogDevice& install(MemoryBus& bus, uint32_t base, uint32_t length) {
        auto device = std::make_unique<AccessLogDevice>();
        device->allocate(length);
        device->base = base;
        AccessLogDevice& installed = *device;
        bus.add_device(std::move(device));
        bus.build_page_table();
        return installed;
    }

    AccessLogDevice() : MemoryDevice("access_log") {}

    uint32_t read(uint32_t address, int size) override {
        const uint32_t value = MemoryDevice::read(address, size);
        log.push_back(read_of(address, size, value));
        return value;
    }

    void write(uint32_t address, uint32_t value, int size) override {
        log.push_back(write_of(address, size, value));
        MemoryDevice::write(address, value, size);
    }

    // Test set-up and checks that leave the log alone.
    void poke(uint32_t address, uint32_t value, int size) { MemoryDevice::write(address, value, size); }
    uint32_t peek(uint32_t address, int size) { return MemoryDevice::read(address, size); }

    std::vector<Access> log;
};
