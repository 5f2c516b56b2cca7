#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

// Writes one song in the sequencer's byte code, for a song that will lie at `base` in the sound
// data ROM (jumps, calls and loops name absolute addresses). Channel masks have bit 7 - k for
// channel k; per-channel lists hold one value per set bit, channel 0 first.
class SongWriter {
public:
    static constexpr uint8_t channel_0 = 0x80;
    static constexpr uint8_t all_channels = 0xFF;

    explicit SongWriter(uint32_t base) : base(base) {}

    // The address of the next byte written.
    uint32_t here() const { return base + static_cast<uint32_t>(code.size()); }
    std::span<const uint8_t> bytes() const { return code; }

    SongWriter& raw(std::initializer_list<uint8_t> bytes);
    SongWriter& raw(std::span<const uint8_t> bytes);
    SongWriter& tempo(uint8_t tempo);
    // Command 4 with sub-operation `sub`; `shared` gives the one value to all addressed channels.
    SongWriter& parameter(uint8_t mask, uint8_t sub, std::initializer_list<uint8_t> values);
    SongWriter& shared_parameter(uint8_t mask, uint8_t sub, uint8_t value);
    SongWriter& voice(uint8_t mask, std::initializer_list<uint8_t> voices) { return parameter(mask, 17, voices); }
    // Command 28: an 8-bit sample number per channel.
    SongWriter& sample(uint8_t mask, std::initializer_list<uint8_t> samples);
    SongWriter& durations(std::initializer_list<uint8_t> ticks);
    SongWriter& note(uint8_t mask, std::initializer_list<uint8_t> notes);
    // Command 34: the fixed note, at a volume per channel.
    SongWriter& fixed_note(uint8_t mask, std::initializer_list<uint8_t> volumes);
    // Command 8 with its pan sub-byte: a pan per channel.
    SongWriter& pan(uint8_t mask, std::initializer_list<uint8_t> pans);
    SongWriter& rest(uint8_t mask);
    // A wait of `multiple` (1..128) times the current duration.
    SongWriter& wait(int multiple = 1);
    SongWriter& jump(uint32_t target);
    SongWriter& call(uint32_t target);
    SongWriter& loop_back(uint8_t count, uint32_t target);
    SongWriter& loop_skip(uint8_t count, uint32_t target);
    // Command 20: back from a call, or the end of the song.
    SongWriter& ret();
    SongWriter& child(uint8_t track, uint8_t song);
    SongWriter& text(std::string_view text);
    SongWriter& single_duration(uint8_t ticks);

    uint32_t base;

private:
    SongWriter& address(uint32_t target);
    std::vector<uint8_t> code;
};
