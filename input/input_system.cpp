/*
 * Owns the keyboard and the joysticks from start-up to release. `init` opens the devices and hands
 * them to `init_devices`, which wraps and acquires them; after that `poll` refreshes the readings
 * that other code takes from the device objects, and `release` takes everything down.
 */
#include "input/input_system.h"

#include "platform/debug_output.h"
#include "platform/qt_keyboard.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_joystick_system.h"

bool InputSystem::init() {
    direct_input = SdlJoystickSystem::start();
    if (!direct_input) {
        debug_output("DirectInputの作成に失敗\n");
        return false;
    }
    std::unique_ptr<KeyStateSource> keyboard_source = QtKeyboard::create();
    if (!keyboard_source) {
        debug_output("IDirectInput7::CreateDeviceEx FAILED\n");
        return false;
    }
    std::vector<std::unique_ptr<JoystickSource>> joystick_sources;
    for (int index = 0; index < direct_input->device_count(); ++index) {
        std::unique_ptr<JoystickSource> joystick = SdlJoystick::open(direct_input, index);
        if (!joystick) {
            debug_output("IDirectInput7::CreateDeviceEx FAILED\n");
            // SDL's index isn't kept: if device 0 fails to open, device 1 becomes the first
            // joystick, the one that is read.
            continue;
        }
        joystick_sources.push_back(std::move(joystick));
    }
    return init_devices(std::move(keyboard_source), std::move(joystick_sources));
}

bool InputSystem::init_devices(std::unique_ptr<KeyStateSource> keyboard_source,
                               std::vector<std::unique_ptr<JoystickSource>> joystick_sources) {
    if (keyboard_source) keyboard = std::make_unique<KeyboardDevice>(std::move(keyboard_source));
    for (std::unique_ptr<JoystickSource>& source : joystick_sources) {
        debug_output("Joystick Device:" + source->instance_name() + ":" + source->product_name() + "\n");
        joysticks.push_back(std::make_shared<JoystickDevice>(std::move(source)));
    }
    // The result is ignored: a joystick not acquired here gets another try in
    // `JoystickDevice::poll`.
    acquire();
    return true;
}

// Devices are unacquired while they still exist, and the joystick system goes last because the
// joysticks were opened from it.
void InputSystem::release() {
    unacquire();
    joysticks.clear();
    keyboard.reset();
    direct_input.reset();
}

bool InputSystem::acquire() {
    for (const std::shared_ptr<JoystickDevice>& joystick : joysticks) {
        if (!joystick->acquire()) return false;
    }
    return true;
}

bool InputSystem::unacquire() {
    for (const std::shared_ptr<JoystickDevice>& joystick : joysticks) {
        if (!joystick->unacquire()) return false;
    }
    return true;
}

bool InputSystem::poll() {
    // Read first, so a failing joystick, which ends the loop below, can't keep the keys from being
    // read.
    if (keyboard) keyboard->get_state();
    for (const std::shared_ptr<JoystickDevice>& joystick : joysticks) {
        if (!joystick->poll()) return false;
    }
    return true;
}
