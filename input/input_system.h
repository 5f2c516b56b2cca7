#pragma once

#include <memory>
#include <vector>

#include "input/joystick_device.h"
#include "input/keyboard_device.h"

class SdlJoystickSystem;

// The keyboard and the attached joysticks. Only the first joystick is read.
class InputSystem {
public:
    // The application's Qt keyboard and every joystick SDL finds. False when SDL's joystick
    // subsystem or the keyboard cannot be set up; a joystick that cannot be opened is left out.
    bool init();
    // The same over given devices; a null keyboard source leaves the system without a keyboard.
    bool init_devices(std::unique_ptr<KeyStateSource> keyboard_source,
                      std::vector<std::unique_ptr<JoystickSource>> joystick_sources);
    void release();
    // False at the first joystick that fails.
    bool acquire();
    bool unacquire();
    bool poll();

    JoystickDevice* first_joystick() const { return joysticks.empty() ? nullptr : joysticks.front().get(); }

    std::shared_ptr<SdlJoystickSystem> direct_input;
    std::vector<std::shared_ptr<JoystickDevice>> joysticks;
    std::unique_ptr<KeyboardDevice> keyboard;
};
