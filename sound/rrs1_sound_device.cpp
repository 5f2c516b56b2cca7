#include "sound/rrs1_sound_device.h"

#include <array>
#include <cstdint>

namespace {

// The engine sound plays as one of three songs, each on voices 24 to 26.
constexpr std::array<int, 3> engine_songs = {56, 57, 58};

void set_found_pitch(SoundDevice& d, int song, int voice, int64_t value) {
    if (SequencerChannel* channel = d.find_channel(song, voice)) {
        channel->set_pitch_direct(static_cast<int>(value >> 8), static_cast<int>(value & 0xFF));
    }
}

// Voices 24 and 25 play the engine pitch plus the word at 0x10A; voice 26 that pitch plus the
// word at 0x12C taken as a negative offset (less 0x10000).
void engine_pitch(SoundDevice& d, uint32_t value) {
    const int64_t pitch = int64_t{value} + d.word_at(0x10A);
    const int64_t third = pitch + d.word_at(0x12C) - 0x10000;
    for (int song : engine_songs) {
        set_found_pitch(d, song, 24, pitch);
        set_found_pitch(d, song, 25, pitch);
        set_found_pitch(d, song, 26, third);
    }
}

void engine_pan(SoundDevice& d, uint32_t value) {
    for (int song : engine_songs) {
        if (SequencerChannel* channel = d.find_channel(song, 26)) SoundDevice::set_pan(*channel, value);
    }
}

void effect_volume_and_pitch(SoundDevice& d, uint32_t value) {
    if (SequencerChannel* channel = d.find_channel(13, 27)) {
        channel->volume = SoundDevice::register_volume(value);
        channel->set_pitch_direct(static_cast<int>(d.byte_at(0x118)), static_cast<int>(d.byte_at(0x119)));
    }
}

// The engine's volume on voice 24 with voice 25 at full level, and four effect channels silent.
void engine_volume(SoundDevice& d, uint32_t value) {
    for (int song : engine_songs) {
        d.set_found_volume(song, 24, value);
        d.set_found_volume(song, 25, 0);
    }
    constexpr std::array<std::array<int, 2>, 4> silenced = {{{21, 20}, {21, 21}, {22, 22}, {22, 23}}};
    for (const auto& [song, voice] : silenced) d.set_found_volume(song, voice, 255);
}

constexpr std::array<SoundRegister, 7> registers = {{
    {0x102, &engine_pitch},
    {0x106, [](SoundDevice& d, uint32_t value) { d.set_channels_volume(value, 28); }},
    {0x10C,
     [](SoundDevice& d, uint32_t value) {
         for (int song : engine_songs) d.set_found_volume(song, 26, value);
     }},
    {0x10E, &engine_pan},
    {0x114, &effect_volume_and_pitch},
    {0x126, [](SoundDevice& d, uint32_t value) { d.set_found_volume(24, 30, value); }},
    {0x132, &engine_volume},
}};

}  // namespace

void Rrs1SoundDevice::write(uint32_t address, uint32_t value, int size) {
    write_register(registers, address, value, size);
}
