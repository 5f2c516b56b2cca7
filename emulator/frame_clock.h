#pragma once

#include <chrono>

// The host timer that paces the frames: a monotonic high-resolution counter and a sleep in whole
// milliseconds. Tests put a clock of their own in its place.
class FrameClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~FrameClock() = default;

    virtual TimePoint now() const;
    virtual void sleep_for(std::chrono::milliseconds duration);

    // Host seconds from `start` to now; `restart` moves `start` to the reading just taken.
    double elapsed_seconds(TimePoint& start, bool restart) const;
};
