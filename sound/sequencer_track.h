#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

#include "sound/pcm_voice.h"
#include "sound/sequencer_channel.h"
#include "sound/sound_data_rom.h"

// One of the sound device's 32 tracks: plays one song of the sound data ROM on its 8 channels
// and owns the child tracks the song starts. Track i's command word lies at sound RAM offset 2i.
class SequencerTrack {
public:
    static constexpr int track_count = 32;
    static constexpr int channel_count = 8;
    // The game's "no song" number: starting it leaves the track as it is.
    static constexpr int ignored_song = 210;
    static constexpr uint16_t playing_command = 0x4000;

    SequencerTrack();
    SequencerTrack(const SequencerTrack&) = delete;
    SequencerTrack& operator=(const SequencerTrack&) = delete;

    // Ties the track to its device: the track array it is part of, the ROM, the sound RAM and
    // the table of voice owners.
    void bind(std::span<SequencerTrack, track_count> track_array, SoundDataRom rom, std::span<uint8_t> ram,
              VoiceOwners& owners);
    void reset();
    void stop();
    void play_song(int n);
    // The start address of song n, 0 when the song table does not hold it.
    uint32_t find_song(int n) const;
    void start(uint32_t address);
    // Song `song` on track `index`, as a child of this one.
    void start_child(int index, int song);
    void start_fade(float seconds);
    // One tick of the 8 channels; gives the seconds to the next one.
    float tick(std::span<PcmVoice> voices);

    bool any_channel_running() const;
    // This track's position in the array; -1 before it is bound.
    int index() const;
    VoiceOwners* voice_owners() const { return owners; }
    std::span<uint8_t> sound_ram() const { return ram; }
    // Track i (0..31) of the array; only for a bound track.
    SequencerTrack& track_at(int i) const { return owner[i]; }

    std::bitset<track_count> children;
    float fade_level = 1.0f;
    float fade_step = 0.0f;
    uint8_t fading = 0;
    uint8_t active = 0;
    int song = 0;
    std::array<SequencerChannel, channel_count> channels{};

private:
    void write_command_word(uint16_t word);

    // The first of the device's tracks.
    SequencerTrack* owner = nullptr;
    SoundDataRom data_rom;
    std::span<uint8_t> ram;
    VoiceOwners* owners = nullptr;
};
