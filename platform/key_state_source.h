#pragma once

#include <array>
#include <cstdint>

// A keyboard state as DirectInput delivers it: one byte per DirectInput key number, bit 7 set
// while the key is down.
using KeyStates = std::array<std::uint8_t, 256>;

inline constexpr std::uint8_t KEY_DOWN = 0x80;

// Whatever keeps a live KeyStates table; the keyboard device copies it once per poll.
class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    virtual const KeyStates& key_states() const = 0;
};
