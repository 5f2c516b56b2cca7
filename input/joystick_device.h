#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/joystick_source.h"

// One joystick: `state` is the reading of the last successful poll, `axis` its eight axes
// (X, Y, Z, RX, RY, RZ, slider 0, slider 1), `has_axis` which of them the device has.
class JoystickDevice {
public:
    explicit JoystickDevice(std::unique_ptr<JoystickSource> joystick_source);

    bool acquire();
    bool unacquire();
    // Reads the device, taking it again once when it was lost. A joystick that cannot be read
    // reads as centred with no button down, so nothing stays held while it is away.
    bool poll();
    bool set_range(int axis_index, int minimum, int maximum);
    bool button_pressed(int button) const;

    const std::string instance_name;
    const std::string product_name;
    // Buttons the device has, at most JoystickState::button_count.
    const int button_count;
    std::array<bool, JoystickState::axis_count> has_axis{};
    std::array<int, JoystickState::axis_count> axis{};
    JoystickState state{};

private:
    std::unique_ptr<JoystickSource> source;
};
