/*
 * Collects songs, samples and modulation data, and lays them out as a sound data ROM when data_rom
 * is called. Songs go to fixed slots whose addresses are known before their first byte is written,
 * while the tables are packed one after another behind a header at 0x10000. The wave ROM is
 * separate and gets a looping sine in the constructor, which is sample 0. The add methods return
 * the number by which a song refers to each item.
 */
#include "tests/support/sound_rom/synthetic_sound_rom.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr uint32_t header = 0x10000;
constexpr uint32_t header_size = 0x20;
// The last field written is a 16-bit one at offset 16.
constexpr uint32_t sample_header_size = 18;

class Image {
public:
    // Starts as zeros, so fields and table entries that are not written read as 0.
    explicit Image(uint32_t size) : bytes(size) {}

    void put(uint32_t address, uint8_t value) { bytes.at(address) = value; }
    void put16(uint32_t address, uint32_t value) {
        put(address, static_cast<uint8_t>(value));
        put(address + 1, static_cast<uint8_t>(value >> 8));
    }
    void put24(uint32_t address, uint32_t value) {
        put16(address, value);
        put(address + 2, static_cast<uint8_t>(value >> 16));
    }
    void put(uint32_t address, std::span<const uint8_t> data) {
        // The bounds check is made per byte, so data running past the end throws after the part
        // that fits has been written.
        for (uint8_t b : data) put(address++, b);
    }

    std::vector<uint8_t> bytes;
};

// Lays out the tables of the header's area one after the other.
class TableArea {
public:
    explicit TableArea(Image& image) : image(image) {}

    // Room for `size` bytes; gives its offset from 0x10000.
    uint32_t take(uint32_t size) {
        const uint32_t offset = next;
        next += size;
        // Offsets are stored in 16 bits, so the tables have to stay within 64 KB of the header's
        // start.
        if (next > 0x10000) throw std::length_error("synthetic sound ROM: header tables too large");
        return offset;
    }
    // A table of 16-bit offsets to blocks of data.
    uint32_t offset_table(const std::vector<std::vector<uint8_t>>& blocks) {
        // The table is reserved ahead of its blocks. Starting at 0x40, blocks of 3 and 5 bytes
        // give a table at 0x40, data at 0x44 and 0x47, and 0x4C as the next free offset.
        const uint32_t table = take(2 * static_cast<uint32_t>(blocks.size()));
        for (size_t i = 0; i < blocks.size(); ++i) {
            const uint32_t at = take(static_cast<uint32_t>(blocks[i].size()));
            image.put(header + at, blocks[i]);
            image.put16(header + table + 2 * static_cast<uint32_t>(i), at);
        }
        return table;
    }

private:
    Image& image;
    // The first table starts behind the header, whose six offset words fill 12 of its 0x20 bytes.
    uint32_t next = header_size;
};

}  // namespace

SyntheticSoundRom::SyntheticSoundRom() : wave(wave_rom_size) {
    for (int i = 0; i < sine_length; ++i) {
        const double value = sine_amplitude * std::sin(2 * std::numbers::pi * i / sine_length);
        // Going through int8_t stores negative values in two's complement, so -1 becomes 0xFF.
        wave[sine_address + i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(value)));
    }
    constexpr uint8_t loop_flag = 0x02;
    // The end address is that of the last sample, not one past it. As this call comes first,
    // samples added by a test count from 1.
    add_sample({.flags = loop_flag,
                .start = sine_address,
                .end = sine_address + sine_length - 1,
                .loop = sine_address});
}

SongWriter SyntheticSoundRom::new_song() {
    if (next_slot == song_slots) throw std::length_error("synthetic sound ROM: no song slot left");
    // The slot is used up here, even if the song is never added.
    return SongWriter(song_area + song_slot_size * static_cast<uint32_t>(next_slot++));
}

int SyntheticSoundRom::add_song(const SongWriter& song) {
    // One past the highest number, so gaps stay open: after songs 0 and 5 the next is 6.
    const int n = songs.empty() ? 0 : songs.rbegin()->first + 1;
    set_song(n, song);
    return n;
}

void SyntheticSoundRom::set_song(int n, const SongWriter& song) {
    // A longer song would run into the next slot.
    if (song.bytes().size() > song_slot_size) throw std::length_error("synthetic sound ROM: song too long");
    // A song already stored under this number is replaced.
    songs.insert_or_assign(n, song);
}

int SyntheticSoundRom::add_sample(const SyntheticSample& sample) {
    samples.push_back(sample);
    // Samples count from 0, unlike the envelopes, LFOs, pans and modulations below.
    return static_cast<int>(samples.size()) - 1;
}

int SyntheticSoundRom::add_envelope(std::initializer_list<uint8_t> data) {
    return add_envelope(std::span<const uint8_t>(data.begin(), data.size()));
}

int SyntheticSoundRom::add_envelope(std::span<const uint8_t> data) {
    envelopes.emplace_back(data.begin(), data.end());
    // The size after appending makes the first envelope number 1, though it lies at position 0 of
    // its table. LFOs, pans and modulations are numbered the same way.
    return static_cast<int>(envelopes.size());
}

int SyntheticSoundRom::add_lfo(std::initializer_list<uint8_t> data) {
    lfos.emplace_back(data);
    return static_cast<int>(lfos.size());
}

int SyntheticSoundRom::add_pan(std::initializer_list<uint8_t> data) {
    pans.emplace_back(data);
    return static_cast<int>(pans.size());
}

int SyntheticSoundRom::add_modulation(const std::array<uint8_t, 8>& entry) {
    modulations.push_back(entry);
    return static_cast<int>(modulations.size());
}

std::vector<uint8_t> SyntheticSoundRom::data_rom() const {
    Image image(data_rom_size);
    TableArea area(image);

    // Counts up to the highest number, gaps included: songs 0 and 3 take four entries of 3 bytes,
    // and entries 1 and 2 keep address 0.
    const uint32_t song_count = songs.empty() ? 0 : static_cast<uint32_t>(songs.rbegin()->first) + 1;
    const uint32_t song_table = area.take(3 * song_count);
    for (const auto& [n, song] : songs) {
        // Songs are entered by their absolute address; the other tables hold offsets from the
        // header.
        image.put24(header + song_table + 3 * static_cast<uint32_t>(n), song.base);
        image.put(song.base, song.bytes());
    }
    // Directly after the song table, as the song count comes from the distance.
    const uint32_t sample_table = area.take(2 * static_cast<uint32_t>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) {
        const SyntheticSample& s = samples[i];
        // Each header is placed behind the whole sample table, and its offset goes into the table.
        // Bytes 3, 12 and 13 of it stay zero.
        const uint32_t at = area.take(sample_header_size);
        image.put16(header + sample_table + 2 * static_cast<uint32_t>(i), at);
        const uint32_t a = header + at;
        image.put(a, s.fine_base);
        image.put(a + 1, s.coarse_base);
        image.put(a + 2, s.bank);
        image.put(a + 4, s.flags);
        image.put(a + 5, s.flags2);
        // put16 keeps the low 16 bits of these addresses and drops the rest.
        image.put16(a + 6, s.start);
        image.put16(a + 8, s.end);
        image.put16(a + 10, s.loop);
        image.put16(a + 14, s.alternative_reference);
        image.put16(a + 16, s.alternative_end);
    }
    const uint32_t lfo_table = area.offset_table(lfos);
    const uint32_t envelope_table = area.offset_table(envelopes);
    const uint32_t pan_table = area.offset_table(pans);
    const uint32_t modulation_table = area.take(8 * static_cast<uint32_t>(modulations.size()));
    // Entries have a fixed 8 bytes, so they lie in the table itself and need no offsets.
    for (size_t i = 0; i < modulations.size(); ++i) {
        image.put(header + modulation_table + 8 * static_cast<uint32_t>(i), modulations[i]);
    }

    const std::array<uint32_t, 6> words = {song_table, sample_table, lfo_table, envelope_table, pan_table,
                                           modulation_table};
    // Written last, once every table has its place; the order of the words decides which table a
    // reader finds.
    for (size_t k = 0; k < words.size(); ++k) image.put16(header + 2 * static_cast<uint32_t>(k), words[k]);
    return image.bytes;
}

SyntheticSoundRom endless_song_rom() {
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    // Mask 0xE0 addresses channels 0 to 2, so every list here has three values. All three channels
    // use sample 0, the built-in sine.
    song.tempo(64).voice(0xE0, {0, 1, 2}).sample(0xE0, {0, 0, 0}).durations({12}).parameter(0xE0, 9, {6, 6, 6});
    // Taken after the setup, so the jump repeats the notes alone.
    const uint32_t top = song.here();
    // The three commands give 72 to channel 0, 76 to channel 1 and 79 to channel 2 in turn, with
    // 127 in the other places. No ret follows, as the jump is never passed.
    song.note(0xE0, {72, 127, 127}).note(0xE0, {127, 76, 127}).note(0xE0, {127, 127, 79}).jump(top);
    rom.add_song(song);
    return rom;
}
