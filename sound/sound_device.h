#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "bus/memory_device.h"
#include "sound/direct_sound_output.h"
#include "sound/sequencer_channel.h"
#include "sound/sequencer_track.h"
#include "sound/sound_register.h"
#include "sound/voice_mixer.h"

// The "sound" device: the sound RAM that the game's CPU shares with the board's sound system,
// and behind it the sound driver itself (32 sequencer tracks playing the songs of the sound data
// ROM on the 32-voice mixer). The big-endian word at offset 2i is track i's command word:
// 0x4nnn starts song nnn, a word whose high nibble is 0 stops the song, bit 0x2000 fades it out.
// Each board family has a variant whose register writes above offset 255 steer channels.
class SoundDevice : public MemoryDevice {
public:
    static constexpr uint32_t ram_base = 0x60005000;
    static constexpr uint32_t ram_size = 0x7000;
    static constexpr int track_count = SequencerTrack::track_count;
    static constexpr int default_output_rate = 44100;
    static constexpr int default_mix_clock = 9216000;
    static constexpr float fade_seconds = 4.0f;

    explicit SoundDevice(const char* device_name);

    // After the ROMs are set: voices on the wave ROM, tracks bound and reset, command words
    // cleared.
    void reset();
    // Acts on the command words the game changed since the last scan.
    void scan_commands();
    // One output frame of `step` seconds: each running track ticks when its time has come.
    void advance_track_timers(float step);
    // Scans the commands, then fills the output's free region with sequencer and mixer running
    // in step; gives the seconds rendered (0 when there was nothing to fill).
    float render(std::unique_ptr<DirectSoundOutput>& output);

    void set_channels_volume(uint32_t value, int voice_number);
    void set_channels_pitch(uint32_t value, int voice_number);
    void set_channels_pan(int voice_number, uint32_t value);
    // On the first track playing `song`, its first channel on the voice; null when none.
    SequencerChannel* find_channel(int song, int voice_number);

    // Volume as the registers give it: 255 (silent) and above are silent.
    static uint8_t register_volume(uint32_t value) { return value > 255 ? 255 : static_cast<uint8_t>(value); }
    // Pan as the registers give it: the low byte is the pan.
    static void set_pan(SequencerChannel& channel, uint32_t value);
    // The volume of find_channel(song, voice), when there is one.
    void set_found_volume(int song, int voice_number, uint32_t value);

    // The big-endian word and the byte at a sound RAM offset.
    uint32_t word_at(uint32_t offset) const { return load(offset, 2); }
    uint32_t byte_at(uint32_t offset) const { return load(offset, 1); }

    // Owned by the board.
    std::span<const uint8_t> data_rom;
    std::span<const uint8_t> wave_rom;
    VoiceMixer mixer;
    std::array<SequencerTrack, track_count> tracks;
    std::array<float, track_count> track_timers{};
    int output_rate = default_output_rate;
    int mix_clock = default_mix_clock;
    std::array<int, track_count> last_commands{};
    VoiceOwners voice_owners{};

protected:
    // A variant's write: stored as in plain RAM, then the register at the offset acts on the
    // value (with only the bytes written).
    void write_register(std::span<const SoundRegister> registers, uint32_t address, uint32_t value, int size);

private:
    // The frames mixed at once between two sequencer ticks.
    static constexpr int block_frames = 256;

    template <class BeforeTick>
    void advance_timers(float step, BeforeTick&& before_tick);
    template <class Action>
    void for_each_channel_on(int voice_number, Action&& action) {
        for (SequencerTrack& track : tracks) {
            for (SequencerChannel& channel : track.channels) {
                if (channel.voice == voice_number) action(channel);
            }
        }
    }

    std::array<int, block_frames> block_left{};
    std::array<int, block_frames> block_right{};
};
