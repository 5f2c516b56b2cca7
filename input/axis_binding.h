#pragma once

#include <array>
#include <string_view>

// Joystick axis names of the binding texts, in JoystickState's axis order.
inline constexpr std::array<std::string_view, 8> axis_names{"X", "Y", "Z", "RX", "RY", "RZ", "S0", "S1"};

// What an analog slot reads: a joystick axis, or a joystick button (-1 released, +1 pressed),
// together with keyboard keys. Buttons and keys of -1 are none.
struct AxisBinding {
    bool from_buttons = false;
    int axis = 0;
    bool invert = false;
    int button_plus = -1;
    int button_minus = -1;
    int key_plus = -1;
    int key_minus = -1;

    // A settings text: an axis name with an optional sign ("-X" inverted), or a button number.
    // An empty text leaves the binding as it is.
    void parse(std::string_view text);
};
