#pragma once

#include <cstdint>
#include <span>

// The wave ROM as the voices read it. A sample header's bank byte can name 16 MB and its end
// can lie below 0 or past the last bank, so every address is masked to the largest power of two
// the image holds: emulated addresses wrap like the board's address lines and never leave the
// buffer. Without an image every read gives 0.
class WaveRom {
public:
    WaveRom() = default;
    explicit WaveRom(std::span<const uint8_t> image);

    uint8_t operator[](int address) const { return bytes[static_cast<uint32_t>(address) & mask]; }

private:
    static constexpr uint8_t silence = 0;
    const uint8_t* bytes = &silence;
    uint32_t mask = 0;
};
