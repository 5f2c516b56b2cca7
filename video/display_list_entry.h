#pragma once

#include <cstdint>

class PolygonDevice;

// One entry of a display list in polygon RAM, read field by field. Offsets are bytes from the
// entry's start; words and longs are big-endian and signed unless said otherwise.
class DisplayListEntry {
public:
    DisplayListEntry(const PolygonDevice& polygon, uint32_t entry_offset) : device(polygon), offset(entry_offset) {}

    // The first `size` bytes of the entry lie inside polygon RAM.
    bool fits(uint32_t size) const;

    uint16_t word(uint32_t n) const;
    int16_t signed_word(uint32_t n) const { return static_cast<int16_t>(word(n)); }
    uint8_t byte(uint32_t n) const;
    // The long at +n, a 32-bit fixed-point position, as a float.
    float position(uint32_t n) const;
    // The rotation pair of a sine word at +n and a cosine word at +n + 4.
    float angle(uint32_t n) const;

    uint32_t start() const { return offset; }

private:
    const PolygonDevice& device;
    uint32_t offset;  // from the polygon RAM's base
};
