#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"
#include "sound/sound_data_rom.h"
#include "sound/sound_device.h"
#include "sound/volume_envelope.h"
#include "tests/support/sound_output.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

constexpr int output_rate = 48000;
constexpr int buffer_frames = output_rate / 10;
constexpr uint8_t all = SongWriter::all_channels;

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

std::unique_ptr<SoundDevice> device_on(const std::vector<uint8_t>& data, const std::vector<uint8_t>& wave) {
    auto device = std::make_unique<SoundDevice>("sound");
    device->allocate(SoundDevice::ram_size);
    device->base = SoundDevice::ram_base;
    device->data_rom = data;
    device->wave_rom = wave;
    device->reset();
    device->output_rate = output_rate;
    return device;
}

void BM_sequencer_and_mixer_32_tracks_48k(benchmark::State& state) {
    const SyntheticSoundRom rom = busy_rom();
    const std::vector<uint8_t> data = rom.data_rom();
    auto device = device_on(data, rom.wave_rom());
    for (int track = 0; track < 32; ++track) {
        const uint32_t word = 0x4000 + static_cast<uint32_t>(track);
        device->write(SoundDevice::ram_base + 2 * static_cast<uint32_t>(track), word, 2);
    }

    AudioStream* stream = nullptr;
    auto output = std::make_unique<DirectSoundOutput>(keeping_stream(stream));
    output->open(2, buffer_frames, output_rate);
    std::vector<uint8_t> heard(static_cast<size_t>(output->buffer_bytes));
    double seconds = 0;
    for (auto _ : state) {
        seconds += device->render(output);
        stream->consume(heard);
        benchmark::DoNotOptimize(heard.data());
    }
    int running = 0;
    for (const SequencerTrack& track : device->tracks) running += track.any_channel_running();
    if (running != 32) state.SkipWithError("not every track played");
    state.counters["audio_seconds_per_second"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// Song data made to cost a tick as much as the sequencer lets it, on all 32 tracks. Song 0 sets
// up in its first tick; its second tick runs a piece n times over, waits and goes round again.
// n is the most that a tick takes without the channels being stopped for doing too much, so
// that all 8 channels of each track do it.
enum class Crafted {
    // A command that does nothing.
    plain_commands,
    // Loop commands that search a full loop table and find neither their loop nor a free entry.
    loop_searches,
    // A note and a rest: each rest keys the envelope off, whose search for its sustain point
    // looks at 1000 bytes; each note restarts a pitch curve and a pan envelope that are stuck.
    notes_and_releases,
    // Texts of 1000 bytes.
    texts,
    // Channel 0 starts a song on track 0.
    child_songs,
    // Streams that never wait: they run until the sequencer stops them. Notes and rests whose
    // envelope has no sustain point, so that each release searches the data up to the song.
    endless_releases,
    // Texts without an end, as long as the sound RAM takes, and a jump back to them.
    endless_texts,
};

constexpr bool endless(Crafted kind) { return kind == Crafted::endless_releases || kind == Crafted::endless_texts; }

constexpr uint32_t envelope_area = 0x18000;
constexpr uint32_t piece_area = 0x40000;
constexpr int release_search = 1000;
constexpr int text_length = 1000;
constexpr int endless_text_length = SoundDevice::ram_size - 0x300;

SongWriter piece_of(Crafted kind, int n) {
    SongWriter piece(piece_area);
    const auto note_and_rest = [&] {
        piece.note(all, {60, 60, 60, 60, 60, 60, 60, 60}).note(all, {127, 127, 127, 127, 127, 127, 127, 127});
    };
    switch (kind) {
    case Crafted::endless_releases:
        piece.durations({0});
        note_and_rest();
        return piece.jump(piece_area + 3);
    case Crafted::endless_texts:
        piece.raw({0x17}).raw(std::vector<uint8_t>(endless_text_length, 'A'));
        return piece.jump(piece_area);
    case Crafted::notes_and_releases:
        piece.durations({0});
        break;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case Crafted::plain_commands:
            piece.raw({0x00});
            break;
        case Crafted::loop_searches:
            piece.loop_skip(255, 0x7000);
            break;
        case Crafted::notes_and_releases:
            note_and_rest();
            break;
        case Crafted::texts:
            piece.text(std::string(text_length, 'A'));
            break;
        default:
            piece.child(0, 1);
            break;
        }
    }
    return piece.durations({2}).wait().jump(piece_area);
}

std::vector<uint8_t> crafted_rom(Crafted kind, int n) {
    SyntheticSoundRom rom;
    const int envelope = rom.add_envelope({127, 0});
    const int stuck_lfo = rom.add_lfo({0, 5, 100, 0xFE});
    const int stuck_pan = rom.add_pan({0, 0, 0x82, 0});
    SongWriter waiting = rom.new_song();
    waiting.durations({100}).wait().ret();
    rom.set_song(1, waiting);
    // The set-up song lies at the top of the ROM, above the piece, so that only the piece's own
    // bytes end a search for a sustain point that is not there.
    SongWriter setup = rom.new_song();
    while (setup.base < SyntheticSoundRom::data_rom_size - SyntheticSoundRom::song_slot_size) setup = rom.new_song();
    setup.tempo(64).durations({2});
    if (kind == Crafted::loop_searches) {
        for (int i = 0; i < SequencerChannel::loop_count; ++i) setup.loop_skip(255, 0x7000);
    }
    if (kind == Crafted::notes_and_releases || kind == Crafted::endless_releases) {
        setup.shared_parameter(all, 6, static_cast<uint8_t>(envelope));
        setup.shared_parameter(all, 7, static_cast<uint8_t>(stuck_lfo));
        setup.raw({0x69, all, 0, static_cast<uint8_t>(stuck_pan)});
    }
    setup.wait().jump(piece_area);
    rom.set_song(0, setup);

    std::vector<uint8_t> data = rom.data_rom();
    const SongWriter piece = piece_of(kind, n);
    std::copy(piece.bytes().begin(), piece.bytes().end(), data.begin() + piece_area);
    // The envelope: a first segment, then bytes without a mark, and for the songs that wait its
    // sustain point `release_search` bytes on.
    const SoundDataRom view(data);
    const uint32_t entry = view.table_address(SoundDataTable::envelopes) + 2 * static_cast<uint32_t>(envelope - 1);
    const uint32_t offset = envelope_area - SoundDataRom::header_address;
    data[entry] = static_cast<uint8_t>(offset);
    data[entry + 1] = static_cast<uint8_t>(offset >> 8);
    data[envelope_area] = 127;
    data[envelope_area + 1] = 0;
    std::fill(data.begin() + envelope_area + 2, data.begin() + SoundDataRom::header_address + 0x10000, 0x10);
    if (!endless(kind)) {
        const uint32_t mark = envelope_area + 1 + release_search;
        data[mark] = VolumeEnvelope::sustain_mark;
        data[mark + 1] = 127;
        data[mark + 2] = 0;
        data[mark + 3] = VolumeEnvelope::end_mark;
    }
    return data;
}

// Whether song 0 on track 1 still plays after its first two ticks, with n pieces a tick.
bool plays_on(Crafted kind, int n, const std::vector<uint8_t>& wave) {
    const std::vector<uint8_t> data = crafted_rom(kind, n);
    auto device = device_on(data, wave);
    SequencerTrack& track = device->tracks[1];
    track.play_song(0);
    track.tick(device->mixer.voices);
    track.tick(device->mixer.voices);
    return track.any_channel_running();
}

// The most pieces a tick takes, of those that fit into the ROM above the piece's address.
int most_pieces(Crafted kind, const std::vector<uint8_t>& wave) {
    if (endless(kind)) return 0;
    const size_t empty = piece_of(kind, 0).bytes().size();
    const size_t each = piece_of(kind, 1).bytes().size() - empty;
    const size_t room = SyntheticSoundRom::data_rom_size - SyntheticSoundRom::song_slot_size - piece_area - empty;
    int lowest = 0;
    int highest = static_cast<int>(room / each);
    while (lowest < highest) {
        const int n = (lowest + highest + 1) / 2;
        if (plays_on(kind, n, wave)) {
            lowest = n;
        } else {
            highest = n - 1;
        }
    }
    return lowest;
}

// The second tick of all 32 tracks: the first one that runs the piece.
void BM_worst_tick_32_tracks(benchmark::State& state, Crafted kind) {
    const std::vector<uint8_t> wave(SyntheticSoundRom::wave_rom_size);
    const int pieces = most_pieces(kind, wave);
    const std::vector<uint8_t> data = crafted_rom(kind, pieces);
    auto device = device_on(data, wave);
    const float step = 1.0f / output_rate;
    for (auto _ : state) {
        state.PauseTiming();
        for (SequencerTrack& track : device->tracks) track.play_song(0);
        device->track_timers.fill(0.0f);
        device->advance_track_timers(step);
        device->track_timers.fill(0.0f);
        state.ResumeTiming();
        device->advance_track_timers(step);
    }
    if (!endless(kind)) state.counters["pieces"] = pieces;
}

}  // namespace

BENCHMARK(BM_sequencer_and_mixer_32_tracks_48k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, plain_commands, Crafted::plain_commands)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, loop_searches, Crafted::loop_searches)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, notes_and_releases, Crafted::notes_and_releases)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, texts, Crafted::texts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, child_songs, Crafted::child_songs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, endless_releases, Crafted::endless_releases)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_worst_tick_32_tracks, endless_texts, Crafted::endless_texts)->Unit(benchmark::kMillisecond);
