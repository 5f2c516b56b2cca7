#pragma once

#include "bus/memory_device.h"

// The board's "io" device: every read first forces the status bits the game polls for.
class IoDevice : public MemoryDevice {
public:
    using MemoryDevice::MemoryDevice;
    uint32_t read(uint32_t address, int size) override;

    static constexpr uint32_t status_offset = 0x30;
};
