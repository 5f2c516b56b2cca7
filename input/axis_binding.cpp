/*
 * Turns a settings text into the joystick half of an AxisBinding; the keyboard keys are left as
 * they were.
 */
#include "input/axis_binding.h"

#include <algorithm>

#include "settings/number_text.h"

void AxisBinding::parse(std::string_view text) {
    if (text.empty()) return;
    bool inverted = false;
    if (text.front() == '-') {
        inverted = true;
        text.remove_prefix(1);
    } else if (text.front() == '+') {
        text.remove_prefix(1);
    }
    // The position in `axis_names` is the axis number, so "-RX" gives axis 3, inverted.
    if (const auto found = std::ranges::find(axis_names, text); found != axis_names.end()) {
        from_buttons = false;
        axis = static_cast<int>(found - axis_names.begin());
        invert = inverted;
        return;
    }
    from_buttons = true;
    button_plus = read_int(text);
    button_minus = -1;
}
