/*
 * Scripted input devices that let a test drive an InputSystem without hardware. A test adds
 * devices to FakeDevices, keeps the references it gets back, and then calls install, which hands
 * the owning pointers to the input system. After that the test changes keys, axes and plug state
 * through those references, and the input system picks the changes up when it next polls. The
 * references last only as long as the input system keeps the devices.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/input_system.h"
#include "platform/joystick_source.h"
#include "platform/key_state_source.h"

// A keyboard whose keys the test holds down itself.
class FakeKeyboard : public KeyStateSource {
public:
    const KeyStates& key_states() const override { return keys; }
    // The number is used directly as an index, so it must lie within KeyStates.
    void press(int number) { keys[static_cast<std::size_t>(number)] = KEY_DOWN; }
    void release(int number) { keys[static_cast<std::size_t>(number)] = 0; }

    KeyStates keys{};
};

// A joystick whose next reading, and whether the device answers, the test decides.
class FakeJoystick : public JoystickSource {
public:
    FakeJoystick(std::string joystick_name, int axes, int buttons_present)
        : name(std::move(joystick_name)), axes_present(axes), buttons(buttons_present) {}

    std::string instance_name() const override { return name; }
    // Differs from the instance name, so a test can tell which of the two was printed.
    std::string product_name() const override { return name + " product"; }
    int axis_count() const override { return axes_present; }
    int button_count() const override { return buttons; }

    bool set_range(int axis, int minimum, int maximum) override {
        // Recorded even when the range is then refused.
        ranges.push_back({axis, minimum, maximum});
        return range_accepted;
    }
    bool acquire() override {
        ++acquisitions;
        // A successful acquire also brings the device back, so the next poll answers; a failed one
        // leaves plugged as it was.
        if (acquire_succeeds) plugged = true;
        return acquire_succeeds;
    }
    bool unacquire() override { return true; }
    bool poll() override {
        ++polls;
        return plugged;
    }
    const JoystickState& state() const override { return reading; }

    void move_axis(int axis, int value) { reading.axes[static_cast<std::size_t>(axis)] = value; }
    void press(int button) { reading.buttons[static_cast<std::size_t>(button)] = BUTTON_DOWN; }
    void release(int button) { reading.buttons[static_cast<std::size_t>(button)] = 0; }

    struct RangeCall {
        int axis;
        int minimum;
        int maximum;
        bool operator==(const RangeCall&) const = default;
    };

    std::string name;
    int axes_present;
    int buttons;
    JoystickState reading{};
    bool plugged = true;  // poll answers
    bool acquire_succeeds = true;
    bool range_accepted = true;
    int acquisitions = 0;
    int polls = 0;
    std::vector<RangeCall> ranges;
};

// Fake devices for an input system; the test keeps references to them after handing them over.
class FakeDevices {
public:
    FakeKeyboard& add_keyboard() {
        keyboard_source = std::make_unique<FakeKeyboard>();
        return *keyboard_source;
    }
    FakeJoystick& add_joystick(std::string name, int axes = 8, int buttons = 16) {
        // Each joystick is its own heap object, so references returned earlier survive when the
        // vector grows.
        joystick_sources.push_back(std::make_unique<FakeJoystick>(std::move(name), axes, buttons));
        return static_cast<FakeJoystick&>(*joystick_sources.back());
    }
    bool install(InputSystem& input) {
        // Without add_keyboard the keyboard passed on is null.
        return input.init_devices(std::move(keyboard_source), std::move(joystick_sources));
    }

private:
    std::unique_ptr<FakeKeyboard> keyboard_source;
    std::vector<std::unique_ptr<JoystickSource>> joystick_sources;
};
