/*
 * Checks how elapsed_seconds measures from a start and moves it, with exact figures on a
 * hand-moved clock and only ordering on the host's.
 */
#include "emulator/frame_clock.h"

#include <gtest/gtest.h>

#include "tests/emulator/system_emulator_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST(FrameClock, ElapsedSecondsMeasuresFromTheStartAndRestartsOnlyWhenAsked) {
    FakeClock clock;
    FrameClock::TimePoint start = clock.now();
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(clock.elapsed_seconds(start, false), 0.25);
    // Without a restart the caller's start is left alone, so the next reading is 0.25 + 0.5 =
    // 0.75.
    EXPECT_EQ(start, FrameClock::TimePoint{});
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(clock.elapsed_seconds(start, true), 0.75);
    EXPECT_EQ(start, clock.now());
    clock.sleep_for(20ms);
    EXPECT_DOUBLE_EQ(clock.elapsed_seconds(start, false), 0.02);
}

TEST(FrameClock, TheHostClockIsMonotonic) {
    const FrameClock clock;
    FrameClock::TimePoint start = clock.now();
    EXPECT_GE(clock.elapsed_seconds(start, true), 0.0);
    EXPECT_LE(start, clock.now());
}

}  // namespace
