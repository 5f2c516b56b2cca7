#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

// A channel's note lengths in ticks, used in turn by the waits, rests and notes: up to 8
// entries, ended by 255 when shorter. The index goes back to the first entry at the end mark,
// and also past the eighth entry, so a full table repeats inside its 8 bytes.
struct DurationTable {
    static constexpr int size = 8;
    static constexpr uint8_t end_mark = 255;

    // The entry the next step uses.
    uint8_t current() {
        if (index >= size || entries[index] == end_mark) index = 0;
        return entries[index];
    }
    // The next step's entry, and the index moves on.
    uint8_t step() {
        const uint8_t entry = current();
        ++index;
        return entry;
    }
    // The table from a list of a command: {0, 255} with its first entries replaced; a list
    // longer than the table keeps its first 8 entries.
    void set(std::span<const uint8_t> list) {
        entries[0] = 0;
        entries[1] = end_mark;
        std::copy_n(list.begin(), std::min<size_t>(list.size(), size), entries.begin());
        index = 0;
    }
    void set_single(uint8_t entry) {
        entries[0] = entry;
        entries[1] = end_mark;
        index = 0;
    }

    std::array<uint8_t, size> entries{0, end_mark};
    uint8_t index = 0;
};
