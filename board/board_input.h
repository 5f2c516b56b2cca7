#pragma once

// The inputs a board accepts from the system emulator: switches as 0 (released) or 1 (pressed),
// the steering and pedals as -256..256.
enum BoardInput {
    INPUT_TEST = 0,
    INPUT_SERVICE = 1,
    INPUT_COIN1 = 2,
    INPUT_COIN2 = 3,
    INPUT_HANDLE = 4,
    INPUT_GAS = 5,
    INPUT_BRAKE = 6,
    INPUT_VIEW_CHANGE = 8,
    INPUT_SHIFT_DOWN = 9,
    INPUT_SHIFT_UP = 10,
    INPUT_SHIFT_DOWN_2 = 11,
    INPUT_SHIFT_UP_2 = 12,
};
