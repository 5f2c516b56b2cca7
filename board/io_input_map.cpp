#include "board/io_input_map.h"

#include <algorithm>

namespace {

constexpr uint32_t input_byte_address[] = {0x60004030, 0x60004031};

struct AnalogWord {
    BoardInput type;
    uint32_t address;
    int IoInputMap::*rest;
    bool pedal;
};

constexpr AnalogWord analog_words[] = {
    {INPUT_HANDLE, 0x60004032, &IoInputMap::handle_centre, false},
    {INPUT_GAS, 0x60004034, &IoInputMap::gas_released, true},
    {INPUT_BRAKE, 0x60004036, &IoInputMap::brake_released, true},
};

// The host sends -256..256; anything further out is held at the end stops, so the arithmetic
// below cannot overflow and every word stays inside the range the game calibrates for.
constexpr int analog_limit = 256;

// Steering swings 1600 either side of its centre; a pedal climbs 2000 from released. Integer
// division truncates toward zero, as the game's calibration expects (t = -1 steers by -6).
constexpr int analog_word(const AnalogWord& word, int rest, int t) {
    return word.pedal ? rest + (t + analog_limit) / 2 * 2000 / 256 : rest + t * 1600 / 256;
}

void set_switch(uint8_t& byte, uint8_t mask, int value) {
    if (value == 0) byte |= mask;
    else byte &= static_cast<uint8_t>(~mask);
}

}  // namespace

uint8_t set_io_input(MemoryBus& bus, const IoInputMap& map, BoardInput type, int value) {
    std::array<uint8_t, 2> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(bus.read(input_byte_address[i], 1));

    for (const IoInputMap::SwitchBit& bit : map.switches)
        if (bit.type == type) set_switch(bytes[bit.byte], bit.mask, value);
    for (const AnalogWord& word : analog_words) {
        if (word.type != type) continue;
        const int t = std::clamp(value, -analog_limit, analog_limit);
        bus.write(word.address, static_cast<uint32_t>(analog_word(word, map.*word.rest, t)), 2);
    }

    for (std::size_t i = 0; i < bytes.size(); ++i) bus.write(input_byte_address[i], bytes[i], 1);
    return bytes[IoInputMap::BYTE_B];
}
