#include "sound/sequencer_interpreter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "sound/sequencer_channel.h"
#include "sound/sequencer_track.h"

namespace {

constexpr uint8_t wait_code = 0x80;
constexpr uint8_t command_mask = 0x3F;
constexpr uint8_t shared_flag = 0x40;
constexpr uint8_t by_variable = 0x80;
constexpr uint8_t delay_sub = 8;
constexpr uint8_t pan_sub = 3;
constexpr uint8_t rest_note = 127;
constexpr uint8_t rest_volume = 255;
constexpr uint32_t text_offset = 0x300;
// The text ends with its zero, and at the latest where the 0x7000-byte sound RAM does, so that
// a string without an end is not read on round the ROM.
constexpr uint32_t text_limit = 0x7000 - text_offset;

// One command as a channel sees it.
struct Command {
    SequencerChannel& channel;
    uint32_t pc;
    uint8_t number;
    bool shared;
    uint8_t mask;
    int count;

    uint8_t byte(uint32_t k) const { return channel.data_rom.byte(pc + k); }
    uint32_t address(uint32_t k) const { return channel.read_data(pc + k, 3); }
    uint8_t bit_of(int channel_number) const { return static_cast<uint8_t>(0x80 >> channel_number); }
    int own_number() const { return channel.number & 7; }
    bool addressed() const { return (mask & bit_of(own_number())) != 0; }
    // Which of the parameters is this channel's: the addressed channels before it in the mask.
    int index() const { return shared ? 0 : std::popcount(static_cast<unsigned>(mask >> (8 - own_number()))); }
    // The channel's parameter of a parameter command.
    uint8_t parameter() const { return byte(3 + index()); }

    // Whether a note command plays on this channel, and which of its parameters it takes. A
    // following channel plays when its leader is addressed; of its own and its leader's
    // parameter it takes the later one.
    std::optional<int> note_index() const {
        const int follow = channel.follow;
        if (follow == 0) return addressed() ? std::optional<int>(index()) : std::nullopt;
        // A follow value above 8 names no channel, so no note applies.
        if (follow > SequencerTrack::channel_count) return std::nullopt;
        const int leader = follow - 1;
        if (!(mask & bit_of(leader))) return std::nullopt;
        if (shared) return 0;
        int taken = 0;
        int running = 0;
        for (int k = 0; k < SequencerTrack::channel_count; ++k) {
            if (!(mask & bit_of(k))) continue;
            if (k == own_number() || k == leader) taken = running;
            ++running;
        }
        return taken;
    }
};

using Handler = void (*)(const Command&);

template <int length>
void skip(const Command& c) {
    c.channel.pc = c.pc + length;
}

// Commands of 3 + count bytes that act on the channel's own parameter.
template <void (*apply)(SequencerChannel&, uint8_t)>
void per_channel(const Command& c) {
    if (c.addressed()) apply(c.channel, c.parameter());
    c.channel.pc = c.pc + 3 + c.count;
}

void nothing(SequencerChannel&, uint8_t) {}

// Command 4's sub-operations, by sub & 0x7F.
using SubOperation = void (*)(SequencerChannel&, uint8_t);

void set_voice(SequencerChannel& ch, uint8_t v) {
    // 255 (and any number outside the 32 voices) is no voice.
    ch.voice = v < VoiceMixer::voice_count ? static_cast<int8_t>(v) : int8_t{-1};
    ch.claim_voice();
    ch.follow = 0;
    ch.transpose = 0;
    ch.detune = 0;
}

void set_envelope(SequencerChannel& ch, uint8_t v) {
    ch.envelope_number = v;
    if (v > 0) {
        ch.envelope.start = ch.data_rom.table_entry(SoundDataTable::envelopes, v);
    } else {
        ch.envelope.start.reset();
    }
}

void set_lfo(SequencerChannel& ch, uint8_t v) {
    if (v > 0) {
        ch.lfo.init(ch.data_rom, ch.data_rom.table_entry(SoundDataTable::lfos, v));
    } else {
        ch.clear_lfo();
    }
}

constexpr std::array<SubOperation, 128> sub_operations = [] {
    std::array<SubOperation, 128> table{};
    table.fill(&nothing);
    table[2] = [](SequencerChannel& ch, uint8_t v) { ch.note_volume = v; };
    table[4] = [](SequencerChannel& ch, uint8_t v) { ch.detune = v; };
    table[5] = [](SequencerChannel& ch, uint8_t v) { ch.fixed_note = v; };
    table[6] = &set_envelope;
    table[7] = &set_lfo;
    table[9] = [](SequencerChannel& ch, uint8_t v) { ch.gate_ratio = v; };
    table[11] = [](SequencerChannel& ch, uint8_t v) { ch.transpose = static_cast<int8_t>(v); };
    table[12] = [](SequencerChannel& ch, uint8_t v) { ch.modulation_index = v; };
    table[13] = [](SequencerChannel& ch, uint8_t v) { ch.portamento = v; };
    table[17] = &set_voice;
    table[18] = [](SequencerChannel& ch, uint8_t v) { ch.legato_count = v; };
    table[20] = [](SequencerChannel& ch, uint8_t v) { ch.follow = v; };
    return table;
}();

// Sub 8 holds back the streams of the addressed channels by their parameter x 64 / tempo
// ticks; done by every channel, so each later run finds the delay already in place.
void delay(const Command& c) {
    SequencerChannel& ch = c.channel;
    if (!ch.track) return;
    int parameter_index = 0;
    for (int j = 0; j < SequencerTrack::channel_count; ++j) {
        if (!(c.mask & c.bit_of(j))) continue;
        const uint8_t value = c.byte(3 + (c.shared ? 0 : parameter_index++));
        // Before any tempo command the tempo is 0; the delay then has no length.
        const int ticks = ch.tempo == 0 ? 0 : value * 64 / ch.tempo;
        SequencerChannel& held = ch.track->channels[j];
        held.wait = static_cast<int16_t>(held.wait + ticks - held.delay);
        held.delay = static_cast<int16_t>(ticks);
    }
}

void parameter(const Command& c) {
    const uint8_t sub = c.byte(2);
    if (sub == delay_sub) delay(c);
    if (c.addressed()) {
        uint8_t value = c.parameter();
        if (sub & by_variable) value = c.channel.variables[value];
        sub_operations[sub & 0x7F](c.channel, value);
    }
    c.channel.pc = c.pc + 3 + c.count;
}

void tempo(const Command& c) {
    SequencerChannel& ch = c.channel;
    ch.tempo = c.byte(2);
    if (ch.number == ch.master) {
        ch.tick_length = static_cast<float>(ch.tempo) * (1.0f / SequencerChannel::ticks_per_tempo_second);
    }
    ch.pc = c.pc + 3;
}

void pan(const Command& c) {
    if (c.addressed() && c.byte(2) == pan_sub) {
        const uint8_t value = c.parameter();
        c.channel.pan = static_cast<int8_t>(value);
        c.channel.pan_envelope.level = static_cast<int16_t>(value << 8);
    }
    c.channel.pc = c.pc + 3 + c.count;
}

void durations(const Command& c) {
    const uint8_t n = c.byte(1);
    std::array<uint8_t, DurationTable::size> list{};
    const uint8_t kept = std::min<uint8_t>(n, DurationTable::size);
    for (uint8_t k = 0; k < kept; ++k) list[k] = c.byte(2 + k);
    c.channel.duration.set(std::span(list).first(kept));
    c.channel.pc = c.pc + 2 + n;
}

void child_song(const Command& c) {
    SequencerChannel& ch = c.channel;
    // Moved on first: the child may be this very track, which then starts its song afresh.
    ch.pc = c.pc + 4;
    if (ch.number == 0 && ch.track && !ch.track->fading) ch.track->start_child(c.byte(1), c.byte(2));
}

void jump(const Command& c) { c.channel.pc = c.shared ? c.pc + 1 : c.address(1); }

void call(const Command& c) {
    c.channel.pc = c.pc + 4;
    c.channel.call(c.address(1));
}

template <auto loop>
void counted_loop(const Command& c) {
    c.channel.pc = c.pc + 5;
    (c.channel.*loop)(c.address(2), c.byte(1));
}

void return_command(const Command& c) {
    c.channel.pc = c.pc + 1;
    if (!c.channel.return_from_call()) c.channel.stop();
}

void text(const Command& c) {
    SequencerChannel& ch = c.channel;
    // Each byte is work of the tick: a text longer than the work left is cut there, and the
    // channel stops before its next command.
    const uint32_t limit = std::min(text_limit, ch.work_in_hand());
    uint32_t k = 0;
    while (k < limit) {
        const uint8_t value = c.byte(1 + k);
        if (ch.number == 0) ch.write_sound_ram(text_offset + (k ^ 1), value, 1);
        ++k;
        if (value == 0) break;
    }
    ch.work_left -= static_cast<int>(k);
    ch.pc = c.pc + 1 + k;
}

void sample_word(const Command& c) {
    if (c.addressed()) {
        c.channel.change_sample(static_cast<uint16_t>(c.channel.read_data(c.pc + 3 + 2 * c.index(), 2)));
    }
    c.channel.pc = c.pc + 3 + 2 * c.count;
}

void sample_byte(SequencerChannel& ch, uint8_t v) { ch.change_sample(v); }
void release(SequencerChannel& ch, uint8_t v) { ch.envelope.release_index = v >> 2; }
void sample_offset(SequencerChannel& ch, uint8_t v) { ch.sample_offset = v; }

void pan_envelope(SequencerChannel& ch, uint8_t v) {
    if (v == 0) {
        ch.pan_envelope.start.reset();
        ch.pan_envelope.current.reset();
    } else {
        ch.pan_envelope.init(ch.data_rom, ch.data_rom.table_entry(SoundDataTable::pans, v));
    }
}

// Command 30's operations on variables[x]: the new value, or none for no change.
using Variables = std::array<uint8_t, 256>;
using Result = std::optional<uint8_t>;
using VariableOperation = Result (*)(const Variables&, uint8_t x, uint8_t y);

constexpr std::array<VariableOperation, 256> variable_operations = [] {
    std::array<VariableOperation, 256> table{};
    table.fill([](const Variables&, uint8_t, uint8_t) -> Result { return std::nullopt; });
    table[0] = table[1] = [](const Variables& v, uint8_t, uint8_t y) -> Result { return v[y]; };
    table[32] = [](const Variables&, uint8_t, uint8_t y) -> Result { return y; };
    table[33] = [](const Variables& v, uint8_t x, uint8_t y) -> Result { return static_cast<uint8_t>(v[x] + y); };
    table[34] = [](const Variables& v, uint8_t x, uint8_t y) -> Result { return static_cast<uint8_t>(v[x] - y); };
    // An 8-bit shift: 8 places or more leave 0.
    table[36] = [](const Variables& v, uint8_t x, uint8_t y) -> Result {
        return static_cast<uint8_t>(y < 8 ? v[x] << y : 0);
    };
    // Modulo 0 leaves the variable as it is instead of dividing by 0.
    table[38] = [](const Variables& v, uint8_t x, uint8_t y) -> Result {
        return static_cast<uint8_t>(y == 0 ? v[x] : v[x] % y);
    };
    table[39] = table[41] = [](const Variables& v, uint8_t x, uint8_t y) -> Result {
        return static_cast<uint8_t>(v[x] & y);
    };
    return table;
}();

bool in_long_form(uint8_t operation) { return operation >= 0x30 && operation <= 0x3F; }

void variables(const Command& c) {
    SequencerChannel& ch = c.channel;
    const uint8_t operation = c.byte(1);
    const uint8_t x = c.byte(2);
    if (const std::optional<uint8_t> result = variable_operations[operation](ch.variables, x, c.byte(3))) {
        ch.variables[x] = *result;
        ch.last_result = *result;
    }
    ch.pc = c.pc + (in_long_form(operation) ? 5 : 4);
}

// Two conditions branch on their test; any other runs the branch as a counter that takes the
// first address on every third pass.
void branch(const Command& c) {
    SequencerChannel& ch = c.channel;
    const uint8_t condition = c.byte(1);
    const uint8_t a = c.byte(2);
    const uint8_t b = c.byte(3);
    constexpr uint8_t on_result = 8;
    constexpr uint8_t below = 0x25;
    if (condition == on_result && a == 0 && b == 0) {
        ch.pc = ch.last_result != 0 ? c.address(4) : c.address(7);
        return;
    }
    if (condition == below) {
        ch.pc = ch.variables[a] < b ? c.address(4) : c.address(7);
        return;
    }
    const uint32_t header = in_long_form(condition) ? 5 : 4;
    const uint32_t taken = c.address(header);
    const uint32_t otherwise = c.address(header + 3);
    ch.pc = c.pc + header + 6;
    if (!ch.loop_skip(taken, 2)) ch.pc = otherwise;
}

bool legato_held(const SequencerChannel& ch) { return ch.legato_count > 0 && ch.gate_ratio == 0; }

// Two songs of the game tune their notes here: song 68's highest voices play 28 semitones up,
// and song 76's voices 14 and 15 jump to the note.
void adjust_for_song(SequencerChannel& ch) {
    constexpr int raised_song = 68;
    constexpr int jumping_song = 76;
    const int song = ch.track ? ch.track->song : 0;
    if (song == raised_song && ch.voice >= 30) ch.target_pitch = static_cast<uint16_t>(ch.target_pitch + 0x1C00);
    if (song == jumping_song && (ch.voice == 14 || ch.voice == 15) && (ch.portamento == 0 || ch.current_pitch == 0)) {
        ch.current_pitch = ch.target_pitch;
    }
}

void play_note(SequencerChannel& ch, uint8_t n) {
    if (n >= rest_note) {
        if (ch.envelope_number == 0) ch.cut();
        ch.release_note();
        return;
    }
    ch.volume = ch.note_volume;
    ch.target_pitch = ch.note_pitch(n);
    adjust_for_song(ch);
    if (!legato_held(ch)) ch.key_on_note();
    ch.end_note();
}

void play_variable_note(SequencerChannel& ch, uint8_t p) {
    const uint8_t n = ch.variables[p];
    if (n >= rest_note) {
        ch.release_note();
        return;
    }
    ch.volume = ch.note_volume;
    ch.target_pitch = ch.note_pitch(n);
    if (ch.portamento == 0 || ch.current_pitch == 0) ch.current_pitch = ch.target_pitch;
    if (!legato_held(ch)) ch.key_on_note();
    ch.end_note();
}

void fixed_note_on(SequencerChannel& ch, uint8_t v) {
    ch.volume = ch.note_volume = v;
    ch.target_pitch = ch.note_pitch(ch.fixed_note);
    if ((ch.portamento == 0 && ch.legato_count == 0) || ch.current_pitch == 0) {
        ch.current_pitch = ch.target_pitch;
        ch.key(true);
        ch.pan_envelope.retrigger(ch.data_rom);
    }
    if (!legato_held(ch)) ch.envelope.key(ch.data_rom, true);
    ch.end_note();
}

void play_fixed_note(SequencerChannel& ch, uint8_t v) {
    if (v == rest_volume) {
        ch.cut();
        ch.release_note();
        return;
    }
    fixed_note_on(ch, v);
}

void play_variable_fixed_note(SequencerChannel& ch, uint8_t p) {
    const uint8_t v = ch.variables[p];
    if (v == rest_volume) {
        ch.release_note();
        return;
    }
    fixed_note_on(ch, v);
}

// The note part only on a channel the note applies to and that no register steers; the
// duration step on every channel.
template <void (*play)(SequencerChannel&, uint8_t)>
void note(const Command& c) {
    SequencerChannel& ch = c.channel;
    if (!ch.steered) {
        if (const std::optional<int> d = c.note_index()) play(ch, c.byte(2 + static_cast<uint32_t>(*d)));
    }
    ch.duration_step();
    ch.pc = c.pc + 2 + c.count;
}

void rest(const Command& c) {
    c.channel.duration_step();
    c.channel.pc = c.pc + 2 + c.count;
}

void single_duration(const Command& c) {
    const uint8_t entry = c.byte(2);
    c.channel.duration.set_single(entry);
    if (c.channel.track) c.channel.track->active = entry != DurationTable::end_mark;
    c.channel.pc = c.pc + 3;
}

// The work of a command, in the units of SequencerChannel::work_per_tick: about its time
// against that of looking at one byte of song data. Most commands read a few bytes and set a
// field or two.
constexpr int plain_work = 8;
// Commands that key or cut a note and restart the modulators, read a sample header, claim a
// voice or delay every channel. (A search of the loop table adds the entries it passes over.)
constexpr int heavy_work = 40;
// A child song stops and starts a whole track; 32 of them, one for each track, fit into a tick.
constexpr int child_song_work = 192;

struct Operation {
    Handler run;
    int work = plain_work;
};

// Every command number not listed is a 1-byte command that does nothing.
constexpr std::array<Operation, 64> operations = [] {
    std::array<Operation, 64> table{};
    table.fill({&skip<1>});
    table[2] = {&skip<5>};
    table[4] = {&parameter, heavy_work};
    table[6] = {&tempo};
    table[7] = {&skip<3>};
    table[8] = {&pan};
    table[9] = table[10] = {&skip<2>};
    table[12] = {&durations};
    table[13] = {&child_song, child_song_work};
    table[16] = {&jump};
    table[17] = {&call};
    table[18] = {&counted_loop<&SequencerChannel::loop_back>};
    table[19] = {&counted_loop<&SequencerChannel::loop_skip>};
    table[20] = {&return_command};
    table[23] = {&text};
    table[26] = {&per_channel<&nothing>};
    table[27] = {&sample_word, heavy_work};
    table[28] = {&per_channel<&sample_byte>, heavy_work};
    table[29] = {&per_channel<&release>};
    table[30] = {&variables};
    table[31] = {&branch};
    table[32] = {&note<&play_note>, heavy_work};
    table[33] = {&note<&play_variable_note>, heavy_work};
    table[34] = {&note<&play_fixed_note>, heavy_work};
    table[35] = {&note<&play_variable_fixed_note>, heavy_work};
    table[36] = {&rest};
    table[40] = {&per_channel<&sample_offset>};
    table[41] = {&per_channel<&pan_envelope>};
    table[45] = {&single_duration};
    return table;
}();

}  // namespace

void interpret_command(SequencerChannel& channel) {
    const uint32_t pc = channel.pc;
    const uint8_t g = channel.data_rom.byte(pc);
    if (g >= wait_code) {
        channel.work_left -= plain_work;
        channel.wait = static_cast<int16_t>(channel.wait + (g - 0x7F) * channel.duration.step());
        channel.pc = pc + 1;
        return;
    }
    const bool shared = (g & shared_flag) != 0;
    const uint8_t mask = channel.data_rom.byte(pc + 1);
    const Command command{channel, pc, static_cast<uint8_t>(g & command_mask), shared, mask,
                          shared ? 1 : std::popcount(mask)};
    const Operation& operation = operations[command.number];
    channel.work_left -= operation.work;
    operation.run(command);
}
