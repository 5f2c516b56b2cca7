#pragma once

#include <chrono>
#include <vector>

#include "emulator/frame_clock.h"

// Host time that moves only when a test (or a sleep) moves it.
class FakeClock : public FrameClock {
public:
    TimePoint now() const override { return current; }
    void sleep_for(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        current += duration;
    }
    void advance(double seconds) {
        current += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }

    TimePoint current{};
    std::vector<std::chrono::milliseconds> sleeps;
};
