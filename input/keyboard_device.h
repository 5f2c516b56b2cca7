#pragma once

#include <memory>

#include "platform/key_state_source.h"

// The system keyboard: `keys` is the state as of the last get_state, indexed by DirectInput key
// number.
class KeyboardDevice {
public:
    explicit KeyboardDevice(std::unique_ptr<KeyStateSource> keyboard_source);

    void get_state();
    bool key_pressed(int code) const;

    KeyStates keys{};

private:
    std::unique_ptr<KeyStateSource> source;
};
