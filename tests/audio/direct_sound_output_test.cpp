/*
 * Checks how a ring of 16-bit stereo audio is filled and drained. The fixture's tests drive both
 * ends by hand: lock_free_region() hands out the free part of the ring as one or two regions,
 * unlock() and play() follow, and consuming from the stream moves the play cursor, which frees
 * space again. Positions in the ring wrap at its size, while the stream's own play position keeps
 * counting. A settings test covers refused lengths and rates, and the last test lets SDL's audio
 * thread do the consuming.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"
#include "tests/support/sound_output.h"

namespace {

// The stream without a device: the test is the player and moves the cursor itself.
class ManualOutput : public testing::Test {
protected:
    // Members are built in declaration order, so output exists before stream is set to nullptr.
    // The factory may therefore hold on to stream but must not fill it in before open(); tests can
    // use the pointer only after that.
    ManualOutput()
        : output(keeping_stream(stream)) {}

    struct Fill {
        bool ok;
        int offset;  // of the first region in the ring
        int bytes1, bytes2;
    };

    // Claims all free space without writing samples, for tests that look at positions alone. A
    // false result means no region was handed out, so neither unlock() nor play() is called.
    Fill fill() {
        uint8_t* p1 = nullptr;
        uint8_t* p2 = nullptr;
        int n1 = 0, n2 = 0;
        if (!output.lock_free_region(p1, n1, p2, n2)) return {false, 0, 0, 0};
        output.unlock();
        output.play();
        return {true, static_cast<int>(p1 - ring_start()), n1, n2};
    }

    const uint8_t* ring_start() { return stream->lock(0, 1).first.data(); }

    void play_bytes(size_t bytes) {
        std::vector<uint8_t> sink(bytes);
        stream->consume(sink);
    }

    DirectSoundOutput output;
    AudioStream* stream = nullptr;
};

TEST_F(ManualOutput, DefaultBufferAndFirstFillTakeTheWholeBuffer) {
    ASSERT_TRUE(output.open(2, 8820, 44100));
    EXPECT_EQ(output.buffer_bytes, 35280);
    const Fill first = fill();
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.offset, 0);
    EXPECT_EQ(first.bytes1, 35280);
    EXPECT_EQ(first.bytes2, 0);
    EXPECT_EQ(output.playing, 1);
}

TEST_F(ManualOutput, NothingToFillUntilTheCursorMoves) {
    ASSERT_TRUE(output.open(2, 8820, 44100));
    fill();
    EXPECT_FALSE(fill().ok);
    play_bytes(1000);
    const Fill next = fill();
    EXPECT_TRUE(next.ok);
    // The first fill ended exactly at the ring's end, so the write position has wrapped to 0.
    EXPECT_EQ(next.offset, 0);
    EXPECT_EQ(next.bytes1, 1000);
    EXPECT_EQ(output.write_position, 1000);
}

TEST_F(ManualOutput, FillAcrossTheEndGivesTwoRegions) {
    ASSERT_TRUE(output.open(2, 8820, 44100));
    fill();
    play_bytes(1000);
    fill();
    play_bytes(35000);  // cursor at 36000: 720 bytes past the end
    const Fill wrapped = fill();
    // Writing had stopped at 1000 and the cursor stands at 36000 - 35280 = 720 in the ring, so the
    // free 35000 bytes run from 1000 to the end and then from 0 to 720.
    EXPECT_EQ(wrapped.offset, 1000);
    EXPECT_EQ(wrapped.bytes1, 35280 - 1000);
    EXPECT_EQ(wrapped.bytes2, 720);
}

TEST_F(ManualOutput, StopResumesAtTheStoppedCursorWithTheWholeBuffer) {
    ASSERT_TRUE(output.open(2, 8820, 44100));
    fill();
    play_bytes(4000);
    ASSERT_TRUE(output.stop());
    EXPECT_EQ(output.playing, 0);
    // Stopping drops what was filled but not yet played: writing restarts at the cursor, and the
    // next fill gets 31280 bytes up to the end plus 4000 from the start.
    EXPECT_EQ(output.write_position, 4000);
    const Fill after = fill();
    EXPECT_EQ(after.offset, 4000);
    EXPECT_EQ(after.bytes1 + after.bytes2, 35280);
}

TEST_F(ManualOutput, PlayerThatLappedTheBufferIsRefilledFromItsCursorWithSilenceMeanwhile) {
    ASSERT_TRUE(output.open(2, 100, 44100));  // 400 bytes
    uint8_t* p1;
    uint8_t* p2;
    int n1, n2;
    ASSERT_TRUE(output.lock_free_region(p1, n1, p2, n2));
    std::fill(p1, p1 + n1, 0x11);
    output.unlock();
    output.play();
    std::vector<uint8_t> heard(1000);
    stream->consume(heard);  // the host stalled: 600 bytes past what was filled
    EXPECT_EQ(heard[399], 0x11);
    EXPECT_EQ(heard[400], 0);    // no stale audio replayed
    EXPECT_EQ(heard[999], 0);
    EXPECT_EQ(stream->silent_bytes(), 600u);
    ASSERT_TRUE(output.lock_free_region(p1, n1, p2, n2));
    // The cursor is at 200 in the ring, and the whole ring is free from there: 200 bytes to the
    // end and 200 from the start.
    EXPECT_EQ(p1 - ring_start(), 1000 % 400);  // from the play cursor, not behind it
    EXPECT_EQ(n1 + n2, 400);
}

TEST_F(ManualOutput, FilledBytesArePlayedInOrder) {
    ASSERT_TRUE(output.open(2, 50, 8000));  // 200 bytes
    std::vector<uint8_t> heard;
    uint8_t next = 0;
    for (int round = 0; round < 7; ++round) {
        uint8_t* p1;
        uint8_t* p2;
        int n1, n2;
        if (output.lock_free_region(p1, n1, p2, n2)) {
            // The counter wraps at 256 and runs on from region 1 into region 2, so a gap, a repeat
            // or swapped regions would break the sequence. The first round fills 200 bytes and
            // later ones 70; the fourth crosses the end with 60 + 10.
            for (int i = 0; i < n1; ++i) p1[i] = next++;
            for (int i = 0; i < n2; ++i) p2[i] = next++;
            output.unlock();
            output.play();
        }
        std::vector<uint8_t> chunk(70);
        stream->consume(chunk);
        heard.insert(heard.end(), chunk.begin(), chunk.end());
    }
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<uint8_t>(i)) << i;
}

TEST(DirectSoundOutputSettings, BufferLengthsAndRatesOutOfRangeAreRefused) {
    EXPECT_EQ(DirectSoundOutput::frames_for(200, 44100), 8820);
    EXPECT_EQ(DirectSoundOutput::frames_for(200, 7650), 1530);
    // The ends: below 30 ms one fill per frame leaves gaps.
    EXPECT_EQ(DirectSoundOutput::frames_for(30, 44100), 1323);
    EXPECT_EQ(DirectSoundOutput::frames_for(10000, 192000), 1920000);
    struct Bad {
        long long milliseconds, rate;
    };
    for (const Bad& bad : {Bad{0, 44100}, Bad{-200, 44100}, Bad{200, 0}, Bad{200, -44100}, Bad{200, 999},
                           Bad{200, 192001}, Bad{3000000000LL, 44100}, Bad{1, 1000 - 1}, Bad{29, 44100},
                           Bad{10001, 44100}}) {
        EXPECT_FALSE(DirectSoundOutput::frames_for(bad.milliseconds, bad.rate)) << bad.milliseconds << " " << bad.rate;
    }
    DirectSoundOutput output([](int channels, int rate, uint32_t bytes) { return std::make_unique<AudioStream>(channels, rate, bytes); });
    EXPECT_FALSE(output.open(2, 0, 44100));
    EXPECT_FALSE(output.open(2, -5, 44100));
    EXPECT_FALSE(output.open(2, 8820, 500));
    // At 4 bytes a frame this length would not fit a 32-bit byte count.
    EXPECT_FALSE(output.open(2, 0x7FFFFFFF, 44100));
    uint8_t* p1;
    uint8_t* p2;
    int n1, n2;
    EXPECT_FALSE(output.lock_free_region(p1, n1, p2, n2));
}

// The real device path through SDL's dummy driver, which consumes the stream on its own thread.
TEST(SdlAudioStream, DummyDeviceConsumesWhatWasFilledInOrder) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<DirectSoundOutput> output;
    DirectSoundOutput::create(output);
    ASSERT_TRUE(output->open(2, *DirectSoundOutput::frames_for(300, 44100), 44100));
    uint32_t sample = 0;  // a ramp of 16-bit samples, counted on past 65535
    const auto fill = [&] {
        uint8_t* p1;
        uint8_t* p2;
        int n1, n2;
        if (!output->lock_free_region(p1, n1, p2, n2)) return;
        for (uint8_t* region : {p1, p2}) {
            const int bytes = region == p1 ? n1 : n2;
            for (int i = 0; i + 1 < bytes; i += 2, ++sample) {
                region[i] = static_cast<uint8_t>(sample);
                region[i + 1] = static_cast<uint8_t>(sample >> 8);
            }
        }
        output->unlock();
        output->play();
    };
    fill();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Half a second is 88200 bytes, more than the 52920 of the 300 ms ring, so the ring has to be
    // refilled to get there. The deadline turns a stalled device into a failure rather than a
    // hang.
    while (output->secondary_buffer->play_position() < 4 * 44100 / 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fill();
    }
    ASSERT_GE(output->secondary_buffer->play_position(), 4u * 44100 / 2);  // half a second went through
    ASSERT_TRUE(output->stop());
    // Every byte played was one that was filled: the fills kept ahead of the player.
    EXPECT_EQ(output->secondary_buffer->silent_bytes(), 0u);
    EXPECT_GE(uint64_t{sample} * 2, output->secondary_buffer->play_position());
    DirectSoundOutput::destroy(output);
    EXPECT_EQ(output, nullptr);
}

}  // namespace
