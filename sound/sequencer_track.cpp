#include "sound/sequencer_track.h"

#include <algorithm>

#include "bus/emulation_error.h"

SequencerTrack::SequencerTrack() {
    for (SequencerChannel& channel : channels) channel.track = this;
    reset();
}

void SequencerTrack::bind(std::span<SequencerTrack, track_count> track_array, SoundDataRom rom,
                          std::span<uint8_t> sound_ram_bytes, VoiceOwners& voice_owner_table) {
    owner = track_array.data();
    data_rom = rom;
    ram = sound_ram_bytes;
    owners = &voice_owner_table;
}

int SequencerTrack::index() const { return owner ? static_cast<int>(this - owner) : -1; }

void SequencerTrack::write_command_word(uint16_t word) {
    const int i = index();
    if (i < 0) return;
    // The command word lies inside the sound RAM unless a test gave a shorter one.
    const size_t offset = 2 * static_cast<size_t>(i);
    if (offset + 1 >= ram.size()) return;
    ram[offset] = static_cast<uint8_t>(word >> 8);
    ram[offset + 1] = static_cast<uint8_t>(word);
}

void SequencerTrack::reset() {
    stop();
    fade_level = 1.0f;
    for (int k = 0; k < channel_count; ++k) {
        SequencerChannel& channel = channels[k];
        channel.data_rom = data_rom;
        channel.number = static_cast<int8_t>(k);
        channel.reset();
    }
}

void SequencerTrack::stop() {
    fading = 0;
    active = 0;
    write_command_word(0);
    for (SequencerChannel& channel : channels) channel.halt();
    // The set is emptied before the children stop, so a track that is its own child, or a cycle
    // of tracks, reaches each track once.
    const std::bitset<track_count> stopping = children;
    children.reset();
    for (int i = 0; i < track_count; ++i) {
        if (stopping[i]) track_at(i).stop();
    }
    song = 0;
}

void SequencerTrack::play_song(int n) {
    if (n == ignored_song) return;
    stop();
    reset();
    write_command_word(static_cast<uint16_t>(playing_command + n));
    if (const uint32_t address = find_song(n)) start(address);
    song = n;
}

uint32_t SequencerTrack::find_song(int n) const {
    const uint32_t songs = data_rom.table_address(SoundDataTable::songs);
    const uint32_t samples = data_rom.table_address(SoundDataTable::samples);
    // The song table ends where the sample table begins; tables the wrong way round leave the
    // count huge, as the driver computes it, and every address read stays inside the ROM.
    const uint32_t song_count = (samples - songs) / 3;
    if (n < 0 || static_cast<uint32_t>(n) >= song_count) return 0;
    return data_rom.read(songs + 3 * static_cast<uint32_t>(n), 3);
}

void SequencerTrack::start(uint32_t address) {
    if (active && any_channel_running()) return;
    active = 1;
    for (SequencerChannel& channel : channels) {
        channel.halt();
        channel.reset();
        channel.pc = address;
        channel.running = 1;
    }
}

void SequencerTrack::start_child(int i, int child_song) {
    // The driver keeps its children in a set of 32: a larger index stops the emulation before
    // any track is touched.
    if (i < 0 || i >= track_count) throw EmulationError("invalid bitset<N> position");
    if (!owner) return;
    SequencerTrack& child = track_at(i);
    child.stop();
    child.play_song(child_song);
    children.set(static_cast<size_t>(i));
}

void SequencerTrack::start_fade(float seconds) {
    if (fading) return;
    fade_step = 1.0f / seconds;
    // Set before the children follow, so a cycle of children ends here.
    fading = 1;
    for (int i = 0; i < track_count; ++i) {
        if (children[i]) track_at(i).start_fade(seconds);
    }
}

float SequencerTrack::tick(std::span<PcmVoice> voices) {
    float longest = 0.0f;
    for (SequencerChannel& channel : channels) {
        channel.fade_attenuation = static_cast<int16_t>((1.0 - fade_level) * 256);
        longest = std::max(longest, channel.tick(voices));
    }
    if (fading) {
        fade_level -= longest * fade_step;
        if (fade_level < 0.0f) {
            fade_level = 0.0f;
            stop();
        }
    }
    return longest;
}

bool SequencerTrack::any_channel_running() const {
    return std::ranges::any_of(channels, [](const SequencerChannel& channel) { return channel.running != 0; });
}
