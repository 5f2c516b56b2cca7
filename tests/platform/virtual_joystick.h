#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

// A joystick that the test moves itself; SDL reads it like any other. Joysticks of the same name
// share a GUID, so plugging one in again is the same joystick coming back.
class VirtualJoystick {
public:
    VirtualJoystick(std::string joystick_name, int axis_count, int button_count)
        : name(std::move(joystick_name)), axes(axis_count), buttons(button_count) {
        plug();
    }
    ~VirtualJoystick() { unplug(); }
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    void plug() {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_WHEEL;
        description.naxes = static_cast<Uint16>(axes);
        description.nbuttons = static_cast<Uint16>(buttons);
        description.name = name.c_str();
        device_index = SDL_JoystickAttachVirtualEx(&description);
        ASSERT_GE(device_index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(device_index);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
    }

    void unplug() {
        if (handle == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        SDL_JoystickClose(handle);
        handle = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
        }
    }

    // The values reach readers with their next SDL_JoystickUpdate.
    void set_axis(int axis, Sint16 value) { EXPECT_EQ(SDL_JoystickSetVirtualAxis(handle, axis, value), 0); }
    void set_button(int button, bool down) {
        EXPECT_EQ(SDL_JoystickSetVirtualButton(handle, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
    }

    int device_index = -1;

private:
    std::string name;
    int axes;
    int buttons;
    SDL_Joystick* handle = nullptr;
};
