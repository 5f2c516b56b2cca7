#pragma once

#include <cstdint>
#include <vector>

#include "disassembler/word_reader.h"

// A word reader over a big-endian memory image at address 0 that keeps a list of its reads.
// Bytes outside the image read as 0; the tests check that no instruction reaches them.
class ImageReader : public WordReader {
public:
    struct Read {
        uint32_t address;
        uint32_t size;
    };

    explicit ImageReader(const std::vector<uint8_t>& bytes) : image(bytes) {}

    uint16_t read_word(uint32_t address) override {
        reads.push_back({address, 2});
        return static_cast<uint16_t>(byte(address) << 8 | byte(address + 1));
    }
    uint32_t read_long(uint32_t address) override {
        reads.push_back({address, 4});
        return uint32_t{byte(address)} << 24 | uint32_t{byte(address + 1)} << 16 | uint32_t{byte(address + 2)} << 8 |
               byte(address + 3);
    }

    std::vector<Read> reads;

private:
    uint8_t byte(uint32_t address) const { return address < image.size() ? image[address] : 0; }

    const std::vector<uint8_t>& image;
};
