#pragma once

#include <cstdint>
#include <vector>

#include "bus/memory_bus.h"

// One display-list entry as bytes, filled field by field (offsets from the entry's start,
// big-endian words and longs).
class DisplayListEntryBytes {
public:
    // `kind` is the word at +2: a model number below 0x8000, else a command.
    DisplayListEntryBytes(uint32_t size, uint16_t kind) : bytes(size) { word(2, kind); }

    DisplayListEntryBytes& word(uint32_t at, uint16_t value) {
        bytes.at(at) = static_cast<uint8_t>(value >> 8);
        bytes.at(at + 1) = static_cast<uint8_t>(value);
        return *this;
    }
    DisplayListEntryBytes& byte(uint32_t at, uint8_t value) {
        bytes.at(at) = value;
        return *this;
    }
    DisplayListEntryBytes& long_word(uint32_t at, int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        word(at, static_cast<uint16_t>(bits >> 16));
        return word(at + 2, static_cast<uint16_t>(bits));
    }
    // A rotation pair: the sine word at +at and the cosine word at +at + 4.
    DisplayListEntryBytes& pair(uint32_t at, int16_t sine, int16_t cosine) {
        word(at, static_cast<uint16_t>(sine));
        return word(at + 4, static_cast<uint16_t>(cosine));
    }

    const std::vector<uint8_t>& data() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

// Writes entries one after another into polygon RAM through the bus, as the game does.
class DisplayListWriter {
public:
    DisplayListWriter(MemoryBus& memory, uint32_t first_address) : bus(memory), address(first_address) {}

    DisplayListWriter& add(const DisplayListEntryBytes& entry) {
        const std::vector<uint8_t>& bytes = entry.data();
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const uint32_t value = uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 |
                                   uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
            bus.write(address, value, 4);
            address += 4;
        }
        return *this;
    }
    DisplayListWriter& long_word(uint32_t value) {
        bus.write(address, value, 4);
        address += 4;
        return *this;
    }
    DisplayListWriter& end() { return long_word(0x0000FFFF); }

    uint32_t next_address() const { return address; }

private:
    MemoryBus& bus;
    uint32_t address;
};
