#pragma once

#include <string_view>

// What a button slot reads: a joystick button, or a joystick axis against a threshold, or'ed with
// a keyboard key (-1 none).
struct ButtonBinding {
    bool from_axis = false;
    int button = 0;
    int axis = 0;
    int threshold = 0;  // in axis units, 1/4096 of full deflection
    bool above = false;
    int key = -1;

    // A settings text: a button number, or an axis name and a threshold in full deflections
    // ("Z0.5": pressed above half way; "-Z0.5": at half way or below). An empty text leaves the
    // binding as it is.
    void parse(std::string_view text);
};
