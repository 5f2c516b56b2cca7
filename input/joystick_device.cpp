/*
 * Wraps one joystick source and keeps a copy of its last reading, so callers query buttons and
 * axes without touching the device.
 */
#include "input/joystick_device.h"

#include <algorithm>

// `source` is declared last in the class, so the names and the button count are read before the
// move empties the parameter.
JoystickDevice::JoystickDevice(std::unique_ptr<JoystickSource> joystick_source)
    : instance_name(joystick_source->instance_name()),
      product_name(joystick_source->product_name()),
      button_count(std::clamp(joystick_source->button_count(), 0, JoystickState::button_count)),
      source(std::move(joystick_source)) {
    const int axes_present = source->axis_count();
    for (int index = 0; index < JoystickState::axis_count; ++index) {
        // Presence goes by count: with 4 axes, X, Y, Z and RX are marked.
        has_axis[static_cast<std::size_t>(index)] = index < axes_present;
    }
}

bool JoystickDevice::acquire() {
    return source->acquire();
}

bool JoystickDevice::unacquire() {
    return source->unacquire();
}

bool JoystickDevice::poll() {
    // The second poll runs only if acquiring the device again worked.
    if (!source->poll() && !(source->acquire() && source->poll())) {
        state = {};
        axis = {};
        return false;
    }
    state = source->state();
    axis = state.axes;
    return true;
}

bool JoystickDevice::set_range(int axis_index, int minimum, int maximum) {
    return source->set_range(axis_index, minimum, maximum);
}

bool JoystickDevice::button_pressed(int button) const {
    // button_count never exceeds the 32 buttons of the state, so the index stays inside it.
    return button >= 0 && button < button_count && (state.buttons[static_cast<std::size_t>(button)] & BUTTON_DOWN) != 0;
}
