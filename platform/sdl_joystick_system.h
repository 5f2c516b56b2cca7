#pragma once

#include <memory>

// A hold on SDL's joystick subsystem. SDL counts these, so the sound code may hold its own; every
// joystick opened through it keeps it alive.
class SdlJoystickSystem {
public:
    // Null when SDL cannot start its joystick subsystem (the reason goes to the debug output).
    static std::shared_ptr<SdlJoystickSystem> start();
    ~SdlJoystickSystem();

    SdlJoystickSystem(const SdlJoystickSystem&) = delete;
    SdlJoystickSystem& operator=(const SdlJoystickSystem&) = delete;

    int device_count() const;

private:
    SdlJoystickSystem() = default;
};
