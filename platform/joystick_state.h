#pragma once

#include <array>
#include <cstdint>

// One reading of a joystick as DirectInput's DIJOYSTATE holds it: the axes X, Y, Z, RX, RY, RZ,
// slider 0 and slider 1 in the ranges set on them, and 32 buttons with bit 7 set while down.
inline constexpr std::uint8_t BUTTON_DOWN = 0x80;

struct JoystickState {
    static constexpr int axis_count = 8;
    static constexpr int button_count = 32;

    std::array<int, axis_count> axes{};
    std::array<std::uint8_t, button_count> buttons{};
};
