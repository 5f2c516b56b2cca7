#pragma once

#include <array>
#include <cstdint>

#include "board/board_input.h"
#include "bus/memory_bus.h"

// How a board family wires its controls into the "io" device: switches into input bytes A
// (0x60004030) and B (0x60004031), the steering and the pedals into three big-endian words.
struct IoInputMap {
    enum InputByte : uint8_t { BYTE_A, BYTE_B };

    struct SwitchBit {
        BoardInput type;
        InputByte byte;
        // 0 for a control the family has not wired: pressing it changes nothing.
        uint8_t mask;
    };

    std::array<SwitchBit, 9> switches;
    // The steering word at t = 0 and the pedal words at t = -256 (released).
    int handle_centre;
    int gas_released;
    int brake_released;
};

// The switch rows both families share, with the family's view change bit in byte B.
constexpr std::array<IoInputMap::SwitchBit, 9> io_switch_bits(uint8_t view_change_mask) {
    using enum IoInputMap::InputByte;
    return {{
        {INPUT_TEST, BYTE_A, 0x04},
        {INPUT_SERVICE, BYTE_A, 0x08},
        {INPUT_COIN1, BYTE_A, 0x10},
        {INPUT_COIN2, BYTE_A, 0x02},
        {INPUT_VIEW_CHANGE, BYTE_B, view_change_mask},
        {INPUT_SHIFT_DOWN, BYTE_B, 0x01},
        {INPUT_SHIFT_UP, BYTE_B, 0x02},
        {INPUT_SHIFT_DOWN_2, BYTE_B, 0x04},
        {INPUT_SHIFT_UP_2, BYTE_B, 0x08},
    }};
}

// Reads both input bytes through the bus (so "io" forces its status bits first), applies one
// input, and writes both bytes back whatever the input was. Switches are active low: a bit is 1
// while its control is released (value 0). Returns input byte B as written.
uint8_t set_io_input(MemoryBus& bus, const IoInputMap& map, BoardInput type, int value);
