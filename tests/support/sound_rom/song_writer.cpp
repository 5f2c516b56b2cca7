/*
 * Encodes sequencer commands as bytes appended to one buffer. Each method writes its opcode and
 * operands through raw and returns the writer, so calls chain in playing order. Written bytes are
 * not changed later, so a jump or call forward needs its target worked out beforehand, while here
 * gives the target for one backward.
 */
#include "tests/support/sound_rom/song_writer.h"

SongWriter& SongWriter::raw(std::initializer_list<uint8_t> bytes) {
    code.insert(code.end(), bytes);
    return *this;
}

SongWriter& SongWriter::raw(std::span<const uint8_t> bytes) {
    code.insert(code.end(), bytes.begin(), bytes.end());
    return *this;
}

SongWriter& SongWriter::address(uint32_t target) {
    // Lowest byte first: 0x012345 becomes 45 23 01.
    return raw({static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target >> 16)});
}

SongWriter& SongWriter::tempo(uint8_t tempo) { return raw({0x06, 0x00, tempo}); }

SongWriter& SongWriter::parameter(uint8_t mask, uint8_t sub, std::initializer_list<uint8_t> values) {
    // No count is written, so values must have exactly one byte for each bit set in mask.
    raw({0x04, mask, sub});
    return raw(values);
}

SongWriter& SongWriter::shared_parameter(uint8_t mask, uint8_t sub, uint8_t value) {
    // The opcode is command 4 with bit 0x40 set, and one value follows whatever the mask.
    return raw({0x44, mask, sub, value});
}

SongWriter& SongWriter::sample(uint8_t mask, std::initializer_list<uint8_t> samples) {
    raw({0x1C, mask, 0x00});
    return raw(samples);
}

SongWriter& SongWriter::durations(std::initializer_list<uint8_t> ticks) {
    // This list does carry its count, in one byte, so it can hold at most 255 durations.
    raw({0x0C, static_cast<uint8_t>(ticks.size())});
    return raw(ticks);
}

SongWriter& SongWriter::note(uint8_t mask, std::initializer_list<uint8_t> notes) {
    raw({0x20, mask});
    return raw(notes);
}

SongWriter& SongWriter::fixed_note(uint8_t mask, std::initializer_list<uint8_t> volumes) {
    raw({0x22, mask});
    return raw(volumes);
}

SongWriter& SongWriter::pan(uint8_t mask, std::initializer_list<uint8_t> pans) {
    raw({0x08, mask, 0x03});
    return raw(pans);
}

SongWriter& SongWriter::rest(uint8_t mask) {
    raw({0x24, mask});
    // Each pass clears the lowest set bit and writes one zero: 0xE0 goes to 0xC0, 0x80 and 0,
    // giving three.
    for (uint8_t bits = mask; bits != 0; bits &= bits - 1) raw({0x00});
    return *this;
}

// Multiples 1 to 128 map to 0x80 to 0xFF; 129 would wrap round to 0x00.
SongWriter& SongWriter::wait(int multiple) { return raw({static_cast<uint8_t>(0x7F + multiple)}); }

SongWriter& SongWriter::jump(uint32_t target) { return raw({0x10}).address(target); }

SongWriter& SongWriter::call(uint32_t target) { return raw({0x11}).address(target); }

SongWriter& SongWriter::loop_back(uint8_t count, uint32_t target) { return raw({0x12, count}).address(target); }

SongWriter& SongWriter::loop_skip(uint8_t count, uint32_t target) { return raw({0x13, count}).address(target); }

SongWriter& SongWriter::ret() { return raw({0x14}); }

SongWriter& SongWriter::child(uint8_t track, uint8_t song) { return raw({0x0D, track, song, 0x00}); }

SongWriter& SongWriter::text(std::string_view text) {
    raw({0x17});
    for (char c : text) raw({static_cast<uint8_t>(c)});
    // The zero ends the text, so the text itself must not contain one.
    return raw({0x00});
}

SongWriter& SongWriter::single_duration(uint8_t ticks) { return raw({0x2D, 0x00, ticks}); }
