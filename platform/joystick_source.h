#pragma once

#include "platform/joystick_state.h"

#include <string>

// One joystick as the DirectInput device interface offers it to the input code.
class JoystickSource {
public:
    virtual ~JoystickSource() = default;

    virtual std::string instance_name() const = 0;
    virtual std::string product_name() const = 0;
    // Axes present, counted in JoystickState's order, and buttons; neither above JoystickState's.
    virtual int axis_count() const = 0;
    virtual int button_count() const = 0;

    // Readings of the axis are scaled to minimum..maximum from then on.
    virtual bool set_range(int axis, int minimum, int maximum) = 0;
    // Takes the device for reading again, for instance after it was unplugged and came back.
    virtual bool acquire() = 0;
    virtual bool unacquire() = 0;
    // Reads the device into state(); false when it has been lost.
    virtual bool poll() = 0;
    virtual const JoystickState& state() const = 0;
};
