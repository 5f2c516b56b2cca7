/*
 * Opens, polls and reopens one SDL joystick and turns its raw values into a JoystickState. poll()
 * drops the handle once the joystick is detached, and acquire() must then succeed before polling
 * works again. The GUID, ranges and last reading outlive the handle, so a joystick that returns
 * keeps its settings.
 */
#include "platform/sdl_joystick.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/debug_output.h"

std::unique_ptr<SdlJoystick> SdlJoystick::open(std::shared_ptr<SdlJoystickSystem> system, int device_index) {
    SDL_Joystick* handle = SDL_JoystickOpen(device_index);
    if (handle == nullptr) {
        debug_output(std::string("SDL_JoystickOpen failed: ") + SDL_GetError() + "\n");
        return nullptr;
    }
    std::unique_ptr<SdlJoystick> joystick(new SdlJoystick);
    joystick->system = std::move(system);
    joystick->device.reset(handle);
    joystick->guid = SDL_JoystickGetGUID(handle);
    const char* name = SDL_JoystickName(handle);
    joystick->name = name != nullptr ? name : "";
    // The state has room for 8 axes and 32 buttons; anything beyond is not read.
    joystick->axes_present = std::clamp(SDL_JoystickNumAxes(handle), 0, JoystickState::axis_count);
    joystick->buttons_present = std::clamp(SDL_JoystickNumButtons(handle), 0, JoystickState::button_count);
    return joystick;
}

bool SdlJoystick::set_range(int axis, int minimum, int maximum) {
    // An inverted range is refused because the rounding in scaled() relies on a span that is not
    // negative.
    if (axis < 0 || axis >= JoystickState::axis_count || minimum > maximum) return false;
    ranges[static_cast<std::size_t>(axis)] = {minimum, maximum};
    return true;
}

bool SdlJoystick::acquire() {
    // A handle that is still attached is kept; otherwise the first connected device with the
    // recorded GUID is opened.
    if (device && SDL_JoystickGetAttached(device.get())) return true;
    device.reset();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        const SDL_JoystickGUID candidate = SDL_JoystickGetDeviceGUID(index);
        if (std::memcmp(candidate.data, guid.data, sizeof guid.data) == 0) {
            device.reset(SDL_JoystickOpen(index));
            break;
        }
    }
    return device != nullptr;
}

bool SdlJoystick::unacquire() {
    device.reset();
    return true;
}

bool SdlJoystick::poll() {
    // This refreshes the values SDL caches, so it comes before the attachment check and the reads
    // below.
    SDL_JoystickUpdate();
    if (!device || !SDL_JoystickGetAttached(device.get())) {
        // state() keeps the last good reading after a loss.
        device.reset();
        return false;
    }
    for (int axis = 0; axis < axes_present; ++axis) {
        reading.axes[static_cast<std::size_t>(axis)] = scaled(axis, SDL_JoystickGetAxis(device.get(), axis));
    }
    for (int button = 0; button < buttons_present; ++button) {
        reading.buttons[static_cast<std::size_t>(button)] = SDL_JoystickGetButton(device.get(), button) ? BUTTON_DOWN : 0;
    }
    return true;
}

int SdlJoystick::scaled(int axis, Sint16 value) const {
    // Linear from -32768..32767 onto the range, rounded to nearest, as DirectInput maps a device's
    // span onto the range set with DIPROP_RANGE.
    const Range& range = ranges[static_cast<std::size_t>(axis)];
    constexpr std::int64_t raw_span = 65535;
    const std::int64_t span = static_cast<std::int64_t>(range.maximum) - range.minimum;
    // Doubling the product and adding raw_span rounds to nearest when dividing by 2 * raw_span.
    // For the range -1000..1000 a value of 0 gives 131137535 / 131070 = 1000, hence 0. The 64-bit
    // terms hold even a range as wide as int.
    const std::int64_t offset = (static_cast<std::int64_t>(value) + 32768) * span * 2 + raw_span;
    return static_cast<int>(range.minimum + offset / (2 * raw_span));
}
