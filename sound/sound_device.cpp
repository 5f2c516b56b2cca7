#include "sound/sound_device.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sound/mixer_step.h"
#include "sound/wave_rom.h"

namespace {

constexpr uint16_t command_kind = 0xF000;
constexpr uint16_t start_kind = 0x4000;
constexpr uint16_t stop_kind = 0x0000;
constexpr uint16_t fade_bit = 0x2000;
constexpr uint16_t song_bits = 0x0FFF;

// The user's volume as a gain of 16 fraction bits; a volume outside 0..1 (or not a number, from a
// hand-edited settings file) is held to the nearer end.
constexpr int gain_bits = 16;
constexpr int unity_gain = 1 << gain_bits;

int output_gain(float volume) {
    if (!(volume > 0.0f)) return 0;
    if (volume >= 1.0f) return unity_gain;
    return static_cast<int>(std::lround(volume * unity_gain));
}

// A stereo 16-bit sample from a mixed value and a master volume (256 = unity), then the user's
// gain. The product is taken in 64 bits, as a master volume from the board's I/O can be large,
// and saturated: the low 16 bits of a sum that went past the range would be a loud click. The
// gain comes last, as a volume knob after the board's output would.
int16_t output_sample(int volume, int mixed, int gain) {
    const int64_t scaled = std::clamp<int64_t>((int64_t{volume} * mixed) >> 8, std::numeric_limits<int16_t>::min(),
                                               std::numeric_limits<int16_t>::max());
    return static_cast<int16_t>((scaled * gain) >> gain_bits);
}

// The frames of both locked regions, as one run.
class FrameWriter {
public:
    FrameWriter(uint8_t* region1, int bytes1, uint8_t* region2, int bytes2)
        : regions{region1, region2}, frames{region1 ? bytes1 / 4 : 0, region2 ? bytes2 / 4 : 0} {}

    int total() const { return frames[0] + frames[1]; }
    void store(int frame, int16_t left, int16_t right) const {
        const bool second = frame >= frames[0];
        uint8_t* at = regions[second] + 4 * (second ? frame - frames[0] : frame);
        at[0] = static_cast<uint8_t>(left);
        at[1] = static_cast<uint8_t>(static_cast<uint16_t>(left) >> 8);
        at[2] = static_cast<uint8_t>(right);
        at[3] = static_cast<uint8_t>(static_cast<uint16_t>(right) >> 8);
    }

private:
    std::array<uint8_t*, 2> regions;
    std::array<int, 2> frames;
};

}  // namespace

SoundDevice::SoundDevice(const char* device_name) : MemoryDevice(device_name) {}

void SoundDevice::reset() {
    for (PcmVoice& voice : mixer.voices) voice.sample_base = WaveRom(wave_rom);
    mixer.reset();
    const std::span<uint8_t> ram(data.get(), data ? length : 0);
    for (SequencerTrack& track : tracks) {
        track.bind(tracks, SoundDataRom(data_rom), ram, voice_owners);
        track.reset();
    }
    for (int i = 0; i < track_count; ++i) {
        // Only the high byte of each command word is cleared.
        write(base + 2 * static_cast<uint32_t>(i), 0, 1);
        last_commands[i] = 0;
    }
}

void SoundDevice::scan_commands() {
    for (int i = 0; i < track_count; ++i) {
        SequencerTrack& track = tracks[i];
        const uint32_t offset = 2 * static_cast<uint32_t>(i);
        const uint16_t command = static_cast<uint16_t>(word_at(offset));
        if (!track.active && writable) MemoryDevice::write(base + offset, 0, 2);
        if (command == last_commands[i]) continue;
        const bool running = track.any_channel_running();
        const int song = command & song_bits;
        switch (command & command_kind) {
        case start_kind:
            if (!(track.active && running && track.song == song)) {
                track.stop();
                track.reset();
                track.play_song(song);
            }
            break;
        case stop_kind:
            if (track.active && running) {
                track.stop();
                track.reset();
            }
            break;
        default:
            if ((command & fade_bit) && running) track.start_fade(fade_seconds);
            break;
        }
        last_commands[i] = command;
    }
}

template <class BeforeTick>
void SoundDevice::advance_timers(float step, BeforeTick&& before_tick) {
    bool ticked = false;
    for (int i = 0; i < track_count; ++i) {
        SequencerTrack& track = tracks[i];
        if (!track.any_channel_running()) {
            track_timers[i] = 0.0f;
            continue;
        }
        if (track_timers[i] <= 0.0f) {
            if (!ticked) {
                before_tick();
                ticked = true;
            }
            track_timers[i] += track.tick(mixer.voices);
        }
        track_timers[i] -= step;
    }
}

void SoundDevice::advance_track_timers(float step) {
    advance_timers(step, [] {});
}

float SoundDevice::render(std::unique_ptr<DirectSoundOutput>& output) {
    scan_commands();
    // Without a rate there is no frame length to run the sequencer by: nothing is rendered.
    if (output_rate <= 0 || !output) return 0.0f;
    uint8_t* region1 = nullptr;
    uint8_t* region2 = nullptr;
    int bytes1 = 0;
    int bytes2 = 0;
    if (!output->lock_free_region(region1, bytes1, region2, bytes2)) return 0.0f;

    const float step = 1.0f / static_cast<float>(output_rate);
    const int voice_step = mixer_step(mix_clock, step);
    const int gain = output_gain(output->volume);
    const FrameWriter writer(region1, bytes1, region2, bytes2);
    // Voices change only at sequencer ticks, so the frames between two ticks are mixed as one
    // block, which gives the same frames as mixing each on its own.
    int stored = 0;
    int pending = 0;
    const auto mix_pending = [&] {
        if (pending == 0) return;
        mixer.mix(voice_step, std::span(block_left).first(pending), std::span(block_right).first(pending));
        for (int k = 0; k < pending; ++k) {
            writer.store(stored + k, output_sample(mixer.volume_left, block_left[k], gain),
                         output_sample(mixer.volume_right, block_right[k], gain));
        }
        stored += pending;
        pending = 0;
    };
    // Frames without a tick only count the timers of the running tracks down and hold the others
    // at 0, as advance_track_timers would; which tracks run changes only when one ticks. The
    // step of a track is `step` while it runs, else 0, so one loop over the 32 does either.
    std::array<float, track_count> steps{};
    std::array<float, track_count> kept{};
    const auto note_running = [&] {
        for (int i = 0; i < track_count; ++i) {
            const bool running = tracks[i].any_channel_running();
            steps[i] = running ? step : 0.0f;
            kept[i] = running ? 1.0f : 0.0f;
        }
    };
    note_running();
    for (int frame = 0; frame < writer.total(); ++frame) {
        int due = 0;
        for (int i = 0; i < track_count; ++i) due |= (track_timers[i] <= 0.0f) & (kept[i] != 0.0f);
        if (due) {
            advance_timers(step, mix_pending);
            note_running();
        } else {
            for (int i = 0; i < track_count; ++i) track_timers[i] = (track_timers[i] - steps[i]) * kept[i];
        }
        if (++pending == block_frames) mix_pending();
    }
    mix_pending();

    output->unlock();
    output->play();
    return static_cast<float>(writer.total()) / static_cast<float>(output_rate);
}

void SoundDevice::set_channels_volume(uint32_t value, int voice_number) {
    for_each_channel_on(voice_number, [&](SequencerChannel& channel) { channel.volume = register_volume(value); });
}

void SoundDevice::set_channels_pitch(uint32_t value, int voice_number) {
    for_each_channel_on(voice_number, [&](SequencerChannel& channel) {
        channel.set_pitch_direct(static_cast<int>(value >> 8), static_cast<int>(value & 0xFF));
    });
}

void SoundDevice::set_pan(SequencerChannel& channel, uint32_t value) {
    // The registers hold pans above 0x7FFF as negative values; only the low byte is kept, and
    // that is the same either way.
    const uint8_t pan = static_cast<uint8_t>(value);
    channel.pan = static_cast<int8_t>(pan);
    channel.pan_envelope.level = static_cast<int16_t>(pan << 8);
}

void SoundDevice::set_channels_pan(int voice_number, uint32_t value) {
    for_each_channel_on(voice_number, [&](SequencerChannel& channel) { set_pan(channel, value); });
}

void SoundDevice::set_found_volume(int song, int voice_number, uint32_t value) {
    if (SequencerChannel* channel = find_channel(song, voice_number)) channel->volume = register_volume(value);
}

void SoundDevice::write_register(std::span<const SoundRegister> registers, uint32_t address, uint32_t value,
                                 int size) {
    MemoryDevice::write(address, value, size);
    const uint32_t written = size >= 4 ? value : value & ((1u << (8 * size)) - 1);
    // Every register lies at offset 256 or above; other offsets are plain RAM.
    const auto found = std::ranges::find(registers, address - base, &SoundRegister::offset);
    if (found != registers.end()) found->action(*this, written);
}

SequencerChannel* SoundDevice::find_channel(int song, int voice_number) {
    const auto track = std::ranges::find(tracks, song, &SequencerTrack::song);
    if (track == tracks.end()) return nullptr;
    const auto channel = std::ranges::find(track->channels, voice_number, &SequencerChannel::voice);
    return channel == track->channels.end() ? nullptr : &*channel;
}
