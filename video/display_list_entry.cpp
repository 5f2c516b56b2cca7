#include "video/display_list_entry.h"

#include "video/polygon_device.h"
#include "video/rotation_pair.h"

bool DisplayListEntry::fits(uint32_t size) const {
    return offset <= device.size() && size <= device.size() - offset;
}

// The device's readers answer 0 for bytes past the polygon RAM, so a field read never leaves
// the buffer even where `fits` was not asked.
uint16_t DisplayListEntry::word(uint32_t n) const {
    return static_cast<uint16_t>(device.read_be16(device.base_address() + offset + n));
}

uint8_t DisplayListEntry::byte(uint32_t n) const {
    const uint16_t pair = word(n & ~1u);
    return static_cast<uint8_t>((n & 1) != 0 ? pair : pair >> 8);
}

float DisplayListEntry::position(uint32_t n) const { return device.read_be32(device.base_address() + offset + n); }

float DisplayListEntry::angle(uint32_t n) const { return rotation_pair_angle(signed_word(n), signed_word(n + 4)); }
