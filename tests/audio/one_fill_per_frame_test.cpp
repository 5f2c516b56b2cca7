#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"
#include "tests/support/sound_output.h"

namespace {

struct PeriodCase {
    int rate;
    uint32_t ring_frames;
    uint32_t period;
};

TEST(PlayerPeriod, IsAPowerOfTwoOfAtMostASixthOfAFrameAndAQuarterOfTheRing) {
    constexpr std::array cases{
        PeriodCase{44100, 8820, 256}, PeriodCase{48000, 9600, 256}, PeriodCase{96000, 19200, 512},
        PeriodCase{22050, 4410, 128}, PeriodCase{7650, 1530, 32},   PeriodCase{192000, 384000, 1024},
        // Small rings: a quarter of the ring at most, so that one take never laps it.
        PeriodCase{44100, 1323, 256}, PeriodCase{44100, 100, 16},   PeriodCase{44100, 3, 1},
        PeriodCase{1000, 30, 4},
    };
    for (const PeriodCase& c : cases) {
        EXPECT_EQ(player_period_frames(c.rate, c.ring_frames), c.period) << c.rate << " Hz, " << c.ring_frames;
    }
}

// The emulation fills the output once per frame of 1/60 s, every other fill `late` seconds
// behind its time, while the player takes a period's frames at exactly the rate, starting
// `phase` seconds after the first fill. Time is simulated; the result is the bytes that had to
// be played as silence.
uint64_t silence_over_two_seconds(int rate, int frames, double late, double phase) {
    AudioStream* stream = nullptr;
    DirectSoundOutput output(keeping_stream(stream));
    if (!output.open(2, frames, rate)) {
        ADD_FAILURE() << "not opened";
        return 0;
    }
    const uint32_t period = player_period_frames(rate, static_cast<uint32_t>(frames));
    std::vector<uint8_t> take(period * 4);
    constexpr double frame = 1.0 / 60;
    const double take_length = static_cast<double>(period) / rate;
    int fills = 0;
    double next_fill = 0;
    double next_take = phase;
    while (next_fill < 2.0) {
        // A take due at the moment of a fill comes first: the worse order.
        if (fills > 0 && next_take <= next_fill) {
            stream->consume(take);
            next_take += take_length;
            continue;
        }
        uint8_t* region1 = nullptr;
        uint8_t* region2 = nullptr;
        int bytes1 = 0;
        int bytes2 = 0;
        if (output.lock_free_region(region1, bytes1, region2, bytes2)) {
            output.unlock();
            output.play();
        }
        ++fills;
        next_fill = fills * frame + (fills % 2 == 1 ? late : 0.0);
    }
    return stream->silent_bytes();
}

TEST(OneFillPerFrame, TheSmallestBufferPlaysWithoutGapsAtEveryRateOffered) {
    constexpr std::array rates{96000, 48000, 44100, 42667, 32000, 22050, 16000, 11025, 7650};
    constexpr double late = 0.006;
    for (const int rate : rates) {
        const std::optional<int> frames = DirectSoundOutput::frames_for(DirectSoundOutput::min_buffer_milliseconds, rate);
        ASSERT_TRUE(frames) << rate;
        const double take_length = static_cast<double>(player_period_frames(rate, static_cast<uint32_t>(*frames))) / rate;
        for (int step = 0; step < 8; ++step) {
            const double phase = take_length * step / 8;
            EXPECT_EQ(silence_over_two_seconds(rate, *frames, late, phase), 0u) << rate << " Hz, phase " << phase;
        }
    }
}

TEST(OneFillPerFrame, ARingShorterThanAFrameAndATakeHasGaps) {
    // What the smallest buffer guards against: 20 ms at 44100 Hz with fills 6 ms late.
    EXPECT_GT(silence_over_two_seconds(44100, 882, 0.006, 0), 0u);
}

}  // namespace
