#pragma once

#include "bus/memory_device.h"

// The Rave Racer boards' "io2" device: a write latches a serial word, and each read then
// returns its next bit, least significant first.
class Io2Device : public MemoryDevice {
public:
    using MemoryDevice::MemoryDevice;
    uint32_t read(uint32_t address, int size) override;
    void write(uint32_t address, uint32_t value, int size) override;

    uint32_t serial_word_a = 0;
    uint32_t serial_word_b = 0;
    uint32_t shift_register_a = 0;
    uint32_t shift_register_b = 0;
};
