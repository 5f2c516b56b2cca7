#pragma once

#include "bus/memory_device.h"

// Claims a range and holds nothing: reads give 0, writes vanish.
class NullDevice : public MemoryDevice {
public:
    using MemoryDevice::MemoryDevice;
    uint32_t read(uint32_t address, int size) override;
    void write(uint32_t address, uint32_t value, int size) override;
    bool allocate(uint32_t byte_count) override;
    bool free_buffer() override;
};
