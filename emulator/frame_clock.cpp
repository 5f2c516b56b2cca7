/*
 * Measures time on the steady clock, reading it through the virtual `now` so that a derived clock
 * also governs `elapsed_seconds`.
 */
#include "emulator/frame_clock.h"

#include <thread>

FrameClock::TimePoint FrameClock::now() const { return std::chrono::steady_clock::now(); }

void FrameClock::sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

double FrameClock::elapsed_seconds(TimePoint& start, bool restart) const {
    const TimePoint reading = now();
    const double seconds = std::chrono::duration<double>(reading - start).count();
    // Reusing the same reading leaves no gap between consecutive periods.
    if (restart) start = reading;
    return seconds;
}
