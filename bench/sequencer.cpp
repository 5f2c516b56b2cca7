/*
 * Measures how many seconds of sound the device renders per second of running time with all 32
 * tracks busy. `busy_rom` writes the songs and the tables they share; the benchmark gives both
 * ROMs to a device, requests one song per track through its RAM, then alternates between rendering
 * and emptying the stream. A final check reports an error if a track has gone quiet, since its
 * figure would cover less work.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"
#include "sound/sound_device.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

constexpr int output_rate = 48000;
constexpr int buffer_frames = output_rate / 10;

// 32 songs, one per track: all 8 channels play notes every few ticks, channel 0 of track i on
// voice i with an envelope, a pitch LFO, a vibrato and a pan envelope.
SyntheticSoundRom busy_rom() {
    SyntheticSoundRom rom;
    const int envelope = rom.add_envelope({127, 0, 100, 40, 0xFE, 70, 255, 0xFF});
    const int lfo = rom.add_lfo({40, 2, 100, 104, 98, 100, 0xFE});
    const int pan = rom.add_pan({0, 0, 0x08, 40, 0xF8, 0xD8, 0x82, 0});
    const int modulation = rom.add_modulation({0, 20, 30, 4, 60, 8, 40, 2});
    for (int track = 0; track < 32; ++track) {
        SongWriter song = rom.new_song();
        song.tempo(64).voice(SongWriter::channel_0, {static_cast<uint8_t>(track)});
        song.sample(SongWriter::all_channels, {0, 0, 0, 0, 0, 0, 0, 0});
        song.shared_parameter(SongWriter::all_channels, 6, static_cast<uint8_t>(envelope));
        song.shared_parameter(SongWriter::all_channels, 7, static_cast<uint8_t>(lfo));
        song.shared_parameter(SongWriter::all_channels, 12, static_cast<uint8_t>(modulation));
        song.shared_parameter(SongWriter::all_channels, 9, 9);
        song.raw({0x69, SongWriter::all_channels, 0, static_cast<uint8_t>(pan)});
        song.durations({6, 12, 3, 255});
        // Taken after the set-up commands, so the jump below repeats only the eight notes and the
        // song never ends by itself.
        const uint32_t top = song.here();
        // Tracks 0 to 23 start at 48 to 71 and track 24 starts at 48 again; with the steps added,
        // channel 0 goes no higher than 78.
        const uint8_t base = static_cast<uint8_t>(48 + track % 24);
        for (uint8_t step = 0; step < 8; ++step) {
            song.note(SongWriter::all_channels, {static_cast<uint8_t>(base + step), 40, 41, 42, 43, 44, 45, 46});
        }
        song.jump(top);
        rom.add_song(song);
    }
    return rom;
}

void BM_sequencer_and_mixer_32_tracks_48k(benchmark::State& state) {
    const SyntheticSoundRom rom = busy_rom();
    const std::vector<uint8_t> data = rom.data_rom();
    const std::vector<uint8_t>& wave = rom.wave_rom();
    auto device = std::make_unique<SoundDevice>("sound");
    device->allocate(SoundDevice::ram_size);
    device->base = SoundDevice::ram_base;
    device->data_rom = data;
    device->wave_rom = wave;
    device->reset();
    device->output_rate = output_rate;
    for (int track = 0; track < 32; ++track) {
        // One 16-bit word per track, with the song number in the low bits: track 5 gets 0x4005 at
        // offset 10.
        const uint32_t word = 0x4000 + static_cast<uint32_t>(track);
        device->write(SoundDevice::ram_base + 2 * static_cast<uint32_t>(track), word, 2);
    }

    AudioStream* stream = nullptr;
    // The output owns the stream; the raw pointer kept here lets the loop drain it, and it is null
    // until the output calls this factory.
    auto output = std::make_unique<DirectSoundOutput>([&](int channels, int rate, uint32_t bytes) {
        auto made = std::make_unique<AudioStream>(channels, rate, bytes);
        stream = made.get();
        return made;
    });
    output->open(2, buffer_frames, output_rate);
    // Sized after `open`, which is given the channels, frames and rate of the buffer.
    std::vector<uint8_t> heard(static_cast<size_t>(output->buffer_bytes));
    double seconds = 0;
    for (auto _ : state) {
        seconds += device->render(output);
        // Takes the sound out as a player would, so that the next render has room to fill.
        stream->consume(heard);
        benchmark::DoNotOptimize(heard.data());
    }
    int running = 0;
    for (const SequencerTrack& track : device->tracks) running += track.any_channel_running();
    if (running != 32) state.SkipWithError("not every track played");
    state.counters["audio_seconds_per_second"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_sequencer_and_mixer_32_tracks_48k)->Unit(benchmark::kMillisecond);
