#pragma once

#include <cstdint>
#include <span>

// The wave ROM as the voices read it. A sample header's bank byte can name 16 MB and its end
// can lie below 0 or past the last bank, so every address a voice reads is masked with `mask`,
// the largest power of two the image holds, minus one: emulated addresses wrap like the board's
// address lines and never leave the buffer. Without an image the one byte there is reads 0.
class WaveRom {
public:
    WaveRom() = default;
    explicit WaveRom(std::span<const uint8_t> image);

    const uint8_t* data() const { return bytes; }
    uint32_t mask() const { return address_mask; }

private:
    static constexpr uint8_t silence = 0;
    const uint8_t* bytes = &silence;
    uint32_t address_mask = 0;
};
