#pragma once

#include <cstdint>

class SoundDevice;

// A board-family register of the sound RAM: a write at its offset also acts on the value.
struct SoundRegister {
    uint32_t offset;
    void (*action)(SoundDevice& device, uint32_t value);
};
