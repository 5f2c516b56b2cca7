/*
 * Keeps two views of one mapping: `key_map` leads from key to slot, `slot_list` from slot back to
 * key and last use. After `init`, a caller looks up with `slot_of`, calls `touch` on a hit or
 * `allocate` on a miss, and ends the frame with `next_frame`.
 */
#include "video/bg_tile_cache.h"

#include <algorithm>

void BgTileCache::init(int slot_count, int key_count) {
    key_map.assign(static_cast<std::size_t>(key_count), -1);
    slot_list.assign(static_cast<std::size_t>(slot_count), Slot{});
    used = 0;
    current_frame = 0;
    search_start = 0;
}

void BgTileCache::reset() {
    std::fill(key_map.begin(), key_map.end(), -1);
    // Old slot entries may stay: with `used` at 0, each is overwritten before eviction reads it.
    used = 0;
    current_frame = 0;
    search_start = 0;
}

int BgTileCache::slot_of(int key) const {
    // Checked: a key outside the map is never cached.
    if (key < 0 || static_cast<std::size_t>(key) >= key_map.size()) return -1;
    return key_map[static_cast<std::size_t>(key)];
}

int BgTileCache::allocate(int key) {
    if (key < 0 || static_cast<std::size_t>(key) >= key_map.size()) return -1;
    std::size_t slot = static_cast<std::size_t>(used);
    if (slot < slot_list.size()) {
        ++used;
    } else {
        for (slot = search_start; slot < slot_list.size(); ++slot) {
            // In frame 5, a slot last used in 4 stays; one from 3 goes.
            if (current_frame - slot_list[slot].last_use > 1) break;
        }
        search_start = slot;
        if (slot == slot_list.size()) return -1;
        key_map[static_cast<std::size_t>(slot_list[slot].key)] = -1;
    }
    slot_list[slot] = {key, current_frame};
    key_map[static_cast<std::size_t>(key)] = static_cast<int>(slot);
    return static_cast<int>(slot);
}

void BgTileCache::next_frame() {
    ++current_frame;
    search_start = 0;
}
