#pragma once

#include <cstdint>

// One interrupt of one board family: raised on the first call and then on every third. The
// boards keep one per family and kind as a static, so the countdown carries over from one board
// to the next for the life of the program; tests set `countdown` to start from a known state.
class InterruptRaiser {
public:
    explicit constexpr InterruptRaiser(uint32_t interrupt_level) : level(interrupt_level) {}

    // While the countdown runs, the call only counts down. Otherwise a `ready` board's CPU gets
    // the level as its pending interrupt, taken at once unless the mask holds it back.
    void raise(bool ready);

    const uint32_t level;
    int countdown = 0;
};
