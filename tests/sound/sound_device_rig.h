#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"
#include "sound/sound_device.h"
#include "tests/support/sound_output.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

// A sound device on the synthetic ROMs, set up as a board sets it up, rendering stereo (48 kHz
// unless a test asks for less work per second) into an output whose player is the test: each
// render block takes the whole buffer.
class SoundDeviceRig {
public:
    static constexpr int default_rate = 48000;
    static constexpr int default_block_frames = 480;

    explicit SoundDeviceRig(const SyntheticSoundRom& rom, std::unique_ptr<SoundDevice> made = nullptr,
                            int output_rate = default_rate, int frames = default_block_frames)
        : rate(output_rate), block_frames(frames), data(rom.data_rom()), wave(rom.wave_rom()),
          sound(made ? std::move(made) : std::make_unique<SoundDevice>("sound")),
          output(std::make_unique<DirectSoundOutput>(keeping_stream(stream))) {
        sound->allocate(SoundDevice::ram_size);
        sound->base = SoundDevice::ram_base;
        sound->data_rom = data;
        sound->wave_rom = wave;
        sound->reset();
        sound->output_rate = rate;
        output->open(2, block_frames, rate);
    }

    SoundDevice& device() { return *sound; }
    SequencerTrack& track(int t) { return sound->tracks[t]; }
    SequencerChannel& channel(int t, int c) { return sound->tracks[t].channels[c]; }
    PcmVoice& voice(int v) { return sound->mixer.voices[v]; }

    void command(int t, uint16_t word) { sound->write(SoundDevice::ram_base + 2 * t, word, 2); }
    uint16_t command_word(int t) const { return static_cast<uint16_t>(sound->read(SoundDevice::ram_base + 2 * t, 2)); }
    // Starts song n on track t by its command word, as the game does.
    void play(int t, int n) {
        command(t, static_cast<uint16_t>(0x4000 + n));
        sound->scan_commands();
    }
    // One sequencer tick of track t, as the device gives it.
    float tick(int t) { return sound->tracks[t].tick(sound->mixer.voices); }

    // Renders at least `seconds` of sound in whole blocks.
    std::vector<int16_t> render_seconds(double seconds) {
        return render(static_cast<int>(seconds * rate / block_frames + 0.999));
    }
    // Renders `blocks` buffers; gives the samples, left and right interleaved.
    std::vector<int16_t> render(int blocks = 1) {
        std::vector<int16_t> samples;
        for (int b = 0; b < blocks; ++b) {
            if (rendered) {
                std::vector<uint8_t> heard(static_cast<size_t>(output->buffer_bytes));
                stream->consume(heard);
            }
            rendered = true;
            sound->render(output);
            append_locked_samples(*output, samples);
        }
        return samples;
    }

    const int rate;
    const int block_frames;
    std::vector<uint8_t> data;
    std::vector<uint8_t> wave;
    std::unique_ptr<SoundDevice> sound;
    AudioStream* stream = nullptr;
    std::unique_ptr<DirectSoundOutput> output;

private:
    bool rendered = false;
};
