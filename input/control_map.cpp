/*
 * Merges the first joystick and the keyboard into numbered analog and button slots. `attach`
 * stores the input system and fills both binding tables with defaults, so `load_bindings` has to
 * come after it; the settings then replace the joystick half of the named slots while the keys
 * stay. `axis_value` and `button_state` resolve a slot at the time of the call, from the joystick
 * state the last poll left and from the keyboard. Without an attached system they read 0 and
 * false.
 */
#include "input/control_map.h"

#include <cmath>
#include <string_view>

#include "input/input_system.h"
#include "settings/parameter_file.h"

namespace {

enum JoystickAxis : int { X = 0, Y = 1, Z = 2, RZ = 5 };

constexpr AxisBinding on_axis(int axis) { return {.axis = axis}; }
constexpr AxisBinding on_button(int button, int key) {
    return {.from_buttons = true, .button_plus = button, .key_plus = key};
}

// Keys by DirectInput number.
constexpr int key_esc = 0x01, key_1 = 0x02, key_2 = 0x03, key_q = 0x10, key_t = 0x14, key_s = 0x1F, key_f = 0x21,
              key_g = 0x22, key_h = 0x23, key_j = 0x24, key_z = 0x2C, key_x = 0x2D, key_c = 0x2E, key_v = 0x2F,
              key_up = 0xC8, key_left = 0xCB, key_right = 0xCD, key_down = 0xD0;

// Indexed by slot: 0 steers with a minus key, 1 and 2 are pedals without one, and `axis_value`
// picks its merging rule by that difference.
constexpr std::array<AxisBinding, ControlMap::slot_count> default_axes{
    AxisBinding{.axis = X, .key_plus = key_right, .key_minus = key_left},
    on_button(2, key_c),
    on_button(3, key_x),
    on_axis(Y), on_axis(Z), on_axis(RZ),
    on_axis(X), on_axis(X), on_axis(X), on_axis(X), on_axis(X),
    on_axis(X), on_axis(X), on_axis(X), on_axis(X), on_axis(X),
};

constexpr ButtonBinding on_key(int button, int key) { return {.button = button, .key = key}; }

// The position is the slot number, so entries can't be reordered: the seventh, joystick button 12
// or the F key, is slot 6, BUTTON_SHIFT1.
constexpr std::array<ButtonBinding, ControlMap::slot_count> default_buttons{
    on_key(0, key_esc), on_key(11, -1),   on_key(8, key_1),  on_key(9, key_2),
    on_key(11, key_s),  on_key(4, key_z),   on_key(12, key_f), on_key(14, key_g),
    on_key(15, key_h),  on_key(13, key_j),  on_key(7, key_down), on_key(6, key_up),
    on_key(0, key_t),   on_key(1, key_q),   on_key(5, key_v),  on_key(15, -1),
};

struct SlotKey {
    int slot;
    std::string_view key;
};

constexpr std::array axis_keys{SlotKey{AXIS_HANDLE, "handle"}, SlotKey{AXIS_GAS, "gas"}, SlotKey{AXIS_BRAKE, "brake"}};

constexpr std::array button_keys{
    SlotKey{BUTTON_COIN1, "coin1"},       SlotKey{BUTTON_COIN2, "coin2"},
    SlotKey{BUTTON_PAUSE, "pause"},       SlotKey{BUTTON_CLUTCH, "clutch"},
    SlotKey{BUTTON_SHIFT1, "shift1"},     SlotKey{BUTTON_SHIFT2, "shift2"},
    SlotKey{BUTTON_SHIFT3, "shift3"},     SlotKey{BUTTON_SHIFT4, "shift4"},
    SlotKey{BUTTON_SHIFT_UP, "shift_up"}, SlotKey{BUTTON_SHIFT_DOWN, "shift_down"},
    SlotKey{BUTTON_TEST, "test"},         SlotKey{BUTTON_SERVICE, "service"},
    SlotKey{BUTTON_VIEW_CHANGE, "view_change"},
};

// The axes of the binding texts are 0..7; anything else reads as centred.
int axis_reading(const JoystickDevice& joystick, int axis) {
    return axis >= 0 && axis < JoystickState::axis_count ? joystick.axis[static_cast<std::size_t>(axis)] : 0;
}

}  // namespace

ControlMap::ControlMap() {
    for (int slot = 0; slot < slot_count; ++slot) {
        buttons[static_cast<std::size_t>(slot)].button = slot;
    }
}

bool ControlMap::attach(InputSystem& input_system) {
    input = &input_system;
    if (JoystickDevice* first = joystick()) {
        for (int axis = 0; axis < JoystickState::axis_count; ++axis) {
            // The first refused range ends the loop but doesn't fail the attach; axes the device
            // lacks are passed over.
            if (first->has_axis[static_cast<std::size_t>(axis)] && !first->set_range(axis, -axis_range, axis_range)) {
                break;
            }
        }
    }
    axes = default_axes;
    buttons = default_buttons;
    return true;
}

void ControlMap::load_bindings(ParameterFile& settings) {
    settings.change_node("/general/control/joystick/axis");
    for (const SlotKey& entry : axis_keys) {
        axes[static_cast<std::size_t>(entry.slot)].parse(settings.get_string(entry.key));
    }
    // Relative to the axis node selected above, so the two blocks can't be swapped.
    settings.change_node("../button");
    for (const SlotKey& entry : button_keys) {
        buttons[static_cast<std::size_t>(entry.slot)].parse(settings.get_string(entry.key));
    }
}

float ControlMap::axis_value(int slot) const {
    const AxisBinding& binding = axes.at(static_cast<std::size_t>(slot));
    float from_joystick = 0.0f;
    if (const JoystickDevice* first = joystick()) {
        if (binding.from_buttons) {
            from_joystick = first->button_pressed(binding.button_plus) ? 1.0f : -1.0f;
        } else {
            // 4096 is full deflection: a reading of 1024 gives 0.25, or -0.25 when inverted.
            from_joystick = static_cast<float>(axis_reading(*first, binding.axis)) / static_cast<float>(axis_range);
            if (binding.invert) from_joystick = -from_joystick;
        }
    }
    float from_keys = 0.0f;
    if (binding.key_plus != -1 && input != nullptr && input->keyboard) {
        if (key_pressed(binding.key_plus)) {
            from_keys = 1.0f;
        } else if (binding.key_minus == -1 || key_pressed(binding.key_minus)) {
            from_keys = -1.0f;  // a pedal's key released, or the minus key pressed
        }
    }
    // Pedal: the larger value wins, since a released key already reads -1. A stick at 0.25 gives
    // 0.25 with the key up and 1 with it down.
    if (binding.key_minus == -1) {
        return from_joystick != 0.0f && from_joystick >= from_keys ? from_joystick : from_keys;
    }
    // Steering: the stronger deflection wins and a tie goes to the keys, so a held plus key at 1
    // beats a stick at full -1.
    return from_joystick != 0.0f && (from_keys == 0.0f || std::abs(from_joystick) > std::abs(from_keys)) ? from_joystick
                                                                                                         : from_keys;
}

bool ControlMap::button_state(int slot) const {
    const ButtonBinding& binding = buttons.at(static_cast<std::size_t>(slot));
    if (binding.key != -1 && key_pressed(binding.key)) return true;
    const JoystickDevice* first = joystick();
    if (first == nullptr) return false;
    if (binding.from_axis) {
        const int reading = axis_reading(*first, binding.axis);
        // Thresholds are in the units that `attach` sets as the axis range: "Z0.5" is stored as
        // 2048, so 2049 is pressed and 2048 is not.
        return binding.above ? reading > binding.threshold : reading <= binding.threshold;
    }
    return first->button_pressed(binding.button);
}

// Looked up on each call, not cached, because `InputSystem::release` destroys the devices while
// `input` stays set.
JoystickDevice* ControlMap::joystick() const {
    return input != nullptr ? input->first_joystick() : nullptr;
}

bool ControlMap::key_pressed(int code) const {
    return input != nullptr && input->keyboard && input->keyboard->key_pressed(code);
}
