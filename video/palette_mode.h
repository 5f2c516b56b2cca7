#pragma once

#include <array>
#include <cstdint>

// How a palette mode picks the entry for a tile texel value t: base + ((t >> shift) & mask).
// Modes 2 and 3 take a nibble of t into the 16 entries from 224, modes 4 to 7 two bits of it
// into the 4 entries from 236; modes 0 and 1 take t itself.
struct PaletteModeRule {
    uint8_t base;
    uint8_t shift;
    uint8_t mask;
};

inline constexpr std::array<PaletteModeRule, 8> palette_mode_rules{{
    {0, 0, 0xFF},
    {0, 0, 0xFF},
    {224, 4, 0x0F},
    {224, 0, 0x0F},
    {236, 6, 0x03},
    {236, 4, 0x03},
    {236, 2, 0x03},
    {236, 0, 0x03},
}};

// A quad's mode field has four bits; masked to the three that name a rule.
constexpr uint8_t palette_entry_index(int palette_mode, uint8_t texel) {
    const PaletteModeRule& rule = palette_mode_rules[static_cast<std::size_t>(palette_mode & 7)];
    return static_cast<uint8_t>(rule.base + ((texel >> rule.shift) & rule.mask));
}
