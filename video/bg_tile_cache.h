#pragma once

#include <cstdint>
#include <vector>

// Which atlas slot holds the glyph of which key (bank x codes per bank + code), with
// least-recently-used replacement counted in drawn frames.
class BgTileCache {
public:
    struct Slot {
        int key = -1;
        uint32_t last_use = 0;
    };

    // Every key below `key_count` uncached, no slot handed out, frame 0.
    void init(int slot_count, int key_count);
    // Forgets every cached key; slots are handed out from slot 0 again.
    void reset();

    // The key's slot; -1 when it is not cached or not a key of the map.
    int slot_of(int key) const;
    // Marks the slot used in this frame.
    void touch(int slot) { slot_list[static_cast<std::size_t>(slot)].last_use = current_frame; }
    // A slot for an uncached key: the next one never handed out, else the first in slot order
    // used neither in this frame nor the one before, whose old key is forgotten. -1 when there is
    // none; the key then stays uncached.
    int allocate(int key);
    void next_frame();

    uint32_t frame() const { return current_frame; }
    int slots_used() const { return used; }
    const std::vector<Slot>& slots() const { return slot_list; }

private:
    std::vector<int> key_map;
    std::vector<Slot> slot_list;
    int used = 0;
    // Frames wrap around after 2^32; ages are unsigned differences, so the rule still holds.
    uint32_t current_frame = 0;
    // Slots before this one were found in use in this frame already, and nothing makes them free
    // again before the next frame, so a full atlas is scanned at most once a frame.
    std::size_t search_start = 0;
};
