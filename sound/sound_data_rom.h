#pragma once

#include <cstdint>
#include <span>

// The tables named by the sound data header at 0x10000, in header word order.
enum class SoundDataTable { songs, samples, lfos, envelopes, pans, modulations };

// The 512 KB sound data ROM as the sound driver reads it: multi-byte values little-endian and
// every address masked to the image's 19 bits, so nothing a table points at leaves the ROM.
// Bytes past the end of a shorter image read as 0.
class SoundDataRom {
public:
    static constexpr uint32_t address_mask = 0x7FFFF;
    static constexpr uint32_t header_address = 0x10000;

    SoundDataRom() = default;
    explicit SoundDataRom(std::span<const uint8_t> image) : image(image) {}

    uint8_t byte(uint32_t address) const {
        address &= address_mask;
        return address < image.size() ? image[address] : 0;
    }
    // `count` (1..4) bytes, little-endian.
    uint32_t read(uint32_t address, int count) const;
    // An address `count` bytes on, wrapped inside the ROM.
    static uint32_t advance(uint32_t address, uint32_t count) { return (address + count) & address_mask; }

    // Where a table of the header lies.
    uint32_t table_address(SoundDataTable table) const;
    // Entry `index` (1-based) of the LFO, envelope or pan table: the address of its data.
    uint32_t table_entry(SoundDataTable table, int index) const;

private:
    std::span<const uint8_t> image;
};
