#pragma once

#include <array>

#include "input/axis_binding.h"
#include "input/button_binding.h"

class InputSystem;
class JoystickDevice;
class ParameterFile;

// The analog slots the system emulator reads, named after their settings keys.
enum AxisSlot : int { AXIS_HANDLE = 0, AXIS_GAS = 1, AXIS_BRAKE = 2 };

// The button slots bound by the settings, named after their keys.
enum ButtonSlot : int {
    BUTTON_COIN1 = 2,
    BUTTON_COIN2 = 3,
    BUTTON_PAUSE = 4,
    BUTTON_CLUTCH = 5,
    BUTTON_SHIFT1 = 6,
    BUTTON_SHIFT2 = 7,
    BUTTON_SHIFT3 = 8,
    BUTTON_SHIFT4 = 9,
    BUTTON_SHIFT_UP = 10,
    BUTTON_SHIFT_DOWN = 11,
    BUTTON_TEST = 12,
    BUTTON_SERVICE = 13,
    BUTTON_VIEW_CHANGE = 14,
};

// 16 analog and 16 button slots over the first joystick and the keyboard. The keyboard bindings
// are fixed; the joystick bindings of the slots above come from the settings.
class ControlMap {
public:
    static constexpr int slot_count = 16;
    // Joystick axes read -axis_range..axis_range.
    static constexpr int axis_range = 4096;

    ControlMap();

    // Sets the axis ranges of the first joystick and the default bindings.
    bool attach(InputSystem& input_system);
    // Joystick bindings from "/general/control/joystick/axis" and ".../button".
    void load_bindings(ParameterFile& settings);

    // -1..1. A pedal bound to a button or key reads -1 released and +1 pressed; the steering reads
    // the joystick unless a key is pressed harder.
    float axis_value(int slot) const;
    bool button_state(int slot) const;

    InputSystem* input = nullptr;
    std::array<AxisBinding, slot_count> axes;
    std::array<ButtonBinding, slot_count> buttons;

private:
    JoystickDevice* joystick() const;
    bool key_pressed(int code) const;
};
