#pragma once

// The mixer step for one output frame of `frame_seconds` (1 / output rate in single precision):
// the clock times the step, multiplied in double precision and truncated. A float product would
// round 9216000 / 48000 up to 192; the board's sound runs at 191.
//
// Very low or broken rates from the settings file are kept in 0..0x7FFF, so that a voice's
// pitch x step stays inside int for any 16-bit pitch.
constexpr int mixer_step(int mix_clock, float frame_seconds) {
    constexpr int largest = 0x7FFF;
    const double product = mix_clock * static_cast<double>(frame_seconds);
    if (!(product > 0)) return 0;
    return product < largest ? static_cast<int>(product) : largest;
}
