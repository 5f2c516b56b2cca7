#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sound/mixer_step.h"
#include "sound/voice_mixer.h"

namespace {

constexpr int output_rate = 48000;
constexpr int sample_length = 0x4000;
// The sound device mixes from one sequencer tick to the next: at tempo 64 a tick is 1/120 s.
constexpr int frames_per_tick = output_rate / 120;

// 4 MB of noise, so no two voices read alike.
const std::vector<uint8_t>& wave_rom() {
    static const std::vector<uint8_t> rom = [] {
        std::vector<uint8_t> bytes(0x400000);
        std::mt19937 random(1);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        return bytes;
    }();
    return rom;
}

// 32 looped voices of 16 KB each, 128 KB apart, with pitches from 1000 to 56800 (0.1 to 5.2
// samples per frame), both sample formats, both directions and uneven volumes. Voices from
// `playing` on are set up alike but idle, as a stopped voice keeps its place.
VoiceMixer playing_mixer(int playing = VoiceMixer::voice_count) {
    VoiceMixer mixer;
    for (int i = 0; i < VoiceMixer::voice_count; ++i) {
        PcmVoice& voice = mixer.voices[i];
        voice.sample_base = WaveRom(wave_rom());
        const int start = i * 0x20000;
        const bool forward = i % 4 != 3;
        voice.active = i < playing;
        voice.loop = 1;
        voice.compressed = i % 2;
        voice.interpolation_bits = i % 8 == 5 ? 0 : 4;
        voice.direction = forward ? 1 : -1;
        voice.start = voice.position = voice.loop_address = forward ? start : start + sample_length;
        voice.end = forward ? start + sample_length : start;
        voice.pitch = 1000 + i * 1800;
        voice.target_volume_left = static_cast<int16_t>(40 + i * 6);
        voice.target_volume_right = static_cast<int16_t>(230 - i * 6);
        voice.invert_right = i == 7;
    }
    return mixer;
}

void count_audio(benchmark::State& state, int frames_per_iteration) {
    const double audio_seconds = static_cast<double>(state.iterations()) * frames_per_iteration / output_rate;
    state.counters["audio_seconds_per_second"] = benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
}

void mix_tick_blocks(benchmark::State& state, VoiceMixer mixer) {
    const int step = mixer_step(9216000, 1.0f / output_rate);
    std::vector<int> left(frames_per_tick);
    std::vector<int> right(frames_per_tick);
    for (auto _ : state) {
        mixer.mix(step, left, right);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    count_audio(state, frames_per_tick);
}

void BM_mix_32_voices_48k_tick_blocks(benchmark::State& state) { mix_tick_blocks(state, playing_mixer()); }

// 8 voices playing and 24 idle ones, whose places lie 128 KB apart as in a game that played them.
void BM_mix_8_voices_24_idle_48k_tick_blocks(benchmark::State& state) { mix_tick_blocks(state, playing_mixer(8)); }

// The same, one frame per call.
void BM_mix_32_voices_48k_single_frames(benchmark::State& state) {
    VoiceMixer mixer = playing_mixer();
    const int step = mixer_step(9216000, 1.0f / output_rate);
    for (auto _ : state) {
        mixer.mix(step);
        benchmark::DoNotOptimize(mixer.mix_left);
        benchmark::DoNotOptimize(mixer.mix_right);
    }
    count_audio(state, 1);
}

}  // namespace

BENCHMARK(BM_mix_32_voices_48k_tick_blocks);
BENCHMARK(BM_mix_8_voices_24_idle_48k_tick_blocks);
BENCHMARK(BM_mix_32_voices_48k_single_frames);
