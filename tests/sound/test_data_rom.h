#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sound/sound_data_rom.h"

// A 512 KB sound data image, zero but for the bytes a test places.
class TestDataRom {
public:
    TestDataRom() : image(SoundDataRom::address_mask + 1) {}

    TestDataRom& put(uint32_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) image[address++ & SoundDataRom::address_mask] = b;
        return *this;
    }
    void fill(uint8_t value) { image.assign(image.size(), value); }
    SoundDataRom rom() const { return SoundDataRom(image); }

private:
    std::vector<uint8_t> image;
};
