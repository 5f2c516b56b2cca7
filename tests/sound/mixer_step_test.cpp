/*
 * Checks the step that mixer_step derives from a clock and the length of one frame in seconds:
 * their product, cut down to a whole number and held within 0 to 0x7FFF.
 */
#include <gtest/gtest.h>

#include <limits>

#include "sound/mixer_step.h"

namespace {

constexpr int mix_clock = 9216000;

struct RateCase {
    int rate;
    int step;
};

// Every rate the Sound Setting dialog offers.
constexpr RateCase rate_cases[] = {
    {96000, 95}, {48000, 191}, {44100, 208}, {42667, 215}, {32000, 288},
    {22050, 417}, {16000, 576}, {11025, 835}, {7650, 1204},
};

// The result is cut, not rounded: 9216000 / 44100 = 208.98 gives 208.
TEST(MixerStep, EveryPlaybackRate) {
    for (const RateCase& c : rate_cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(mixer_step(mix_clock, 1.0f / static_cast<float>(c.rate)), c.step);
    }
}

TEST(MixerStep, SingleStepTimesTheClockInDoublePrecision) {
    const float frame = 1.0f / 48000.0f;
    // The single-precision product rounds up to 192; the mixer must run at 191.
    EXPECT_EQ(static_cast<int>(static_cast<float>(mix_clock) * frame), 192);
    EXPECT_EQ(mixer_step(mix_clock, frame), 191);
}

TEST(MixerStep, BrokenRatesStayInRange) {
    EXPECT_EQ(mixer_step(mix_clock, std::numeric_limits<float>::infinity()), 0x7FFF);
    // 9216000 / 100 = 92160 is above the limit of 32767.
    EXPECT_EQ(mixer_step(mix_clock, 1.0f / 100.0f), 0x7FFF);
    EXPECT_EQ(mixer_step(mix_clock, -1.0f / 44100.0f), 0);
    // NaN fails every ordered comparison, so a plain pair of limit checks would let it through.
    EXPECT_EQ(mixer_step(mix_clock, std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
