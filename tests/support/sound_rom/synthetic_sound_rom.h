#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

#include "tests/support/sound_rom/song_writer.h"

// One sample header of the sound data ROM (18 bytes): pitch bases, bank, flags and the low 16
// bits of the wave ROM addresses; `end` is the last sample, not past it.
struct SyntheticSample {
    uint8_t fine_base = 0;
    uint8_t coarse_base = 0;
    uint8_t bank = 0;
    uint8_t flags = 0;
    uint8_t flags2 = 0;
    uint16_t start = 0;
    uint16_t end = 0;
    uint16_t loop = 0;
    uint16_t alternative_reference = 0;
    uint16_t alternative_end = 0;
};

// A sound data ROM (512 KB) and wave ROM (4 MB) made up by a test: the header at 0x10000 with
// the song table directly before the sample table (the driver counts the songs by their
// distance), sample headers, envelope, LFO, pan and modulation tables, and songs in slots of
// 4 KB from 0x20000. Sample 0 is one looping cycle of a sine wave in the wave ROM.
class SyntheticSoundRom {
public:
    static constexpr uint32_t data_rom_size = 0x80000;
    static constexpr uint32_t wave_rom_size = 0x400000;
    static constexpr uint32_t song_area = 0x20000;
    static constexpr uint32_t song_slot_size = 0x1000;
    static constexpr int song_slots = static_cast<int>((data_rom_size - song_area) / song_slot_size);
    static constexpr uint32_t sine_address = 0x1000;
    static constexpr int sine_length = 64;
    static constexpr int sine_sample = 0;
    static constexpr int sine_amplitude = 127;

    SyntheticSoundRom();

    // A writer for the next free song slot.
    SongWriter new_song();
    // The song under the next free number; gives the number.
    int add_song(const SongWriter& song);
    // The song under number n; numbers below the highest one set that have no song read as 0
    // (no song) in the song table.
    void set_song(int n, const SongWriter& song);
    // Gives the sample number.
    int add_sample(const SyntheticSample& sample);
    // The tables indexed from 1: each gives the index of the data added.
    int add_envelope(std::initializer_list<uint8_t> data);
    int add_envelope(std::span<const uint8_t> data);
    int add_lfo(std::initializer_list<uint8_t> data);
    int add_pan(std::initializer_list<uint8_t> data);
    int add_modulation(const std::array<uint8_t, 8>& entry);

    std::vector<uint8_t> data_rom() const;
    const std::vector<uint8_t>& wave_rom() const { return wave; }
    std::vector<uint8_t>& wave_rom() { return wave; }

private:
    std::map<int, SongWriter> songs;
    int next_slot = 0;
    std::vector<SyntheticSample> samples;
    std::vector<std::vector<uint8_t>> envelopes;
    std::vector<std::vector<uint8_t>> lfos;
    std::vector<std::vector<uint8_t>> pans;
    std::vector<std::array<uint8_t, 8>> modulations;
    std::vector<uint8_t> wave;
};

// A ROM whose song 0 plays note 72 on three voices in turn without end, so that its sound
// changes all along.
SyntheticSoundRom endless_song_rom();
