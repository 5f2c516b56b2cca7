#include "input/keyboard_device.h"

KeyboardDevice::KeyboardDevice(std::unique_ptr<KeyStateSource> keyboard_source) : source(std::move(keyboard_source)) {}

void KeyboardDevice::get_state() {
    keys = source->key_states();
}

bool KeyboardDevice::key_pressed(int code) const {
    // Key numbers come from bindings; only 0..255 are in the table.
    return code >= 0 && code < static_cast<int>(keys.size()) && (keys[static_cast<std::size_t>(code)] & KEY_DOWN) != 0;
}
