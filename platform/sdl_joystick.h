#pragma once

#include "platform/joystick_source.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

class SdlJoystickSystem;

// One SDL joystick as a DirectInput joystick device: SDL axis i is JoystickState axis i, scaled
// from SDL's -32768..32767 onto the range set on it. An unplugged joystick is found again by its
// GUID when it comes back.
class SdlJoystick : public JoystickSource {
public:
    // Null when SDL cannot open the device (the reason goes to the debug output).
    static std::unique_ptr<SdlJoystick> open(std::shared_ptr<SdlJoystickSystem> system, int device_index);

    std::string instance_name() const override { return name; }
    std::string product_name() const override { return name; }
    int axis_count() const override { return axes_present; }
    int button_count() const override { return buttons_present; }

    bool set_range(int axis, int minimum, int maximum) override;
    bool acquire() override;
    bool unacquire() override;
    bool poll() override;
    const JoystickState& state() const override { return reading; }

private:
    struct Closer {
        void operator()(SDL_Joystick* handle) const { SDL_JoystickClose(handle); }
    };
    struct Range {
        int minimum = -32768;
        int maximum = 32767;
    };

    SdlJoystick() = default;
    int scaled(int axis, Sint16 value) const;

    // Declared first so that it goes last: the device closes before SDL's subsystem.
    std::shared_ptr<SdlJoystickSystem> system;
    std::unique_ptr<SDL_Joystick, Closer> device;
    SDL_JoystickGUID guid{};
    std::string name;
    int axes_present = 0;
    int buttons_present = 0;
    std::array<Range, JoystickState::axis_count> ranges{};
    JoystickState reading{};
};
