#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"
#include "tests/support/sound_output.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto pass = std::chrono::microseconds(16667);
constexpr int passes = 180;  // three seconds

// One fill per pass of a loop paced at 60 passes a second, as the emulation loop feeds the
// output; what has not been filled when the player takes it plays as silence.
void fill_once_per_pass(DirectSoundOutput& output) {
    auto next = Clock::now();
    for (int i = 0; i < passes; ++i) {
        uint8_t* region1 = nullptr;
        uint8_t* region2 = nullptr;
        int bytes1 = 0;
        int bytes2 = 0;
        if (output.lock_free_region(region1, bytes1, region2, bytes2)) {
            std::fill(region1, region1 + bytes1, uint8_t{0x55});
            if (region2 != nullptr) std::fill(region2, region2 + bytes2, uint8_t{0x55});
            output.unlock();
            output.play();
        }
        next += pass;
        std::this_thread::sleep_until(next);
    }
    output.stop();
}

void report_silence(benchmark::State& state, const AudioStream& stream) {
    const double played = static_cast<double>(stream.play_position());
    state.counters["silence_percent"] = played > 0 ? 100 * static_cast<double>(stream.silent_bytes()) / played : 0;
}

// The ring's frames for a buffer of `milliseconds`, also below the sizes the settings accept, to
// show where gaps begin.
int ring_frames(benchmark::State& state) { return static_cast<int>(state.range(0) * state.range(1) / 1000); }

// The player is SDL's disk driver through the program's own stream: it takes one callback's
// worth and then waits that long (in whole milliseconds, so it runs somewhat fast).
void BM_silence_sdl_disk_player(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const int rate = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::unique_ptr<DirectSoundOutput> output;
        DirectSoundOutput::create(output);
        if (!output->open(2, ring_frames(state), rate)) {
            state.SkipWithError("the output did not open");
            return;
        }
        fill_once_per_pass(*output);
        report_silence(state, *output->secondary_buffer);
    }
}

// The player is a thread that takes a period's frames at exactly the rate, as a real device
// does: 512 frames a take as SDL was asked for before (range 2 = 0), or the period the stream
// asks for now (range 2 = 1).
void BM_silence_steady_player(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(1));
    const auto frames = static_cast<uint32_t>(ring_frames(state));
    const uint32_t period = state.range(2) == 0 ? 512 : player_period_frames(rate, frames);
    for (auto _ : state) {
        AudioStream* stream = nullptr;
        DirectSoundOutput output(keeping_stream(stream));
        if (!output.open(2, static_cast<int>(frames), rate)) {
            state.SkipWithError("the output did not open");
            return;
        }
        std::atomic<bool> done{false};
        std::thread player([&] {
            std::vector<uint8_t> take(period * 4);
            const auto take_length = std::chrono::duration<double>(static_cast<double>(period) / rate);
            auto next = Clock::now();
            while (!done.load()) {
                if (stream->playing()) stream->consume(take);
                next += std::chrono::duration_cast<Clock::duration>(take_length);
                std::this_thread::sleep_until(next);
            }
        });
        fill_once_per_pass(output);
        done = true;
        player.join();
        report_silence(state, *stream);
    }
}

BENCHMARK(BM_silence_sdl_disk_player)
    ->ArgsProduct({{5, 10, 20, 25, 30, 40, 60, 200}, {44100}})
    ->ArgsProduct({{20, 30, 40, 60, 200}, {7650, 96000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_silence_steady_player)
    ->ArgsProduct({{10, 20, 25, 30, 40, 60}, {44100}, {0, 1}})
    ->ArgsProduct({{30, 60, 100}, {7650}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
