#include "sound/sequencer_channel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/debug_output.h"
#include "sound/sample_header.h"
#include "sound/sequencer_interpreter.h"
#include "sound/sequencer_tables.h"
#include "sound/sequencer_track.h"

namespace {

constexpr uint8_t key_none = 0;
constexpr uint8_t key_on_action = 1;
constexpr uint8_t key_off_action = 2;
constexpr int loudest = 0;
constexpr int silent = 255;
// A pan step quiets the far side by 4 attenuation steps; 64 silences it.
constexpr int pan_weight = 4;
constexpr int interpolation_bits = 4;
constexpr int sound_ram_offset_mask = 0xFFFF;

}  // namespace

void SequencerChannel::reset() {
    SequencerChannel fresh;
    fresh.track = track;
    fresh.voices = voices;
    fresh.data_rom = data_rom;
    fresh.number = number;
    fresh.envelope_number = envelope_number;
    fresh.last_result = last_result;
    // A song that starts its own track afresh goes on spending the same tick's work.
    fresh.work_left = work_left;
    *this = fresh;
}

float SequencerChannel::tick(std::span<PcmVoice> voice_array) {
    if (pc == 0) return 0.0f;
    work_left = work_per_tick;
    wait = static_cast<int16_t>(wait - 1);
    if (gate > 0) {
        --gate;
        if (gate == 0 && gate_ratio != 0) {
            release_envelope();
            key_state = 0;
        }
    }
    voices = voice_array;
    while (wait <= 0 && running) {
        if (work_left <= 0) {
            debug_output("sound sequencer: song " + std::to_string(track ? track->song : 0) +
                         " stopped, its stream does not wait\n");
            stop();
            break;
        }
        interpret_command(*this);
    }
    update_pitch();
    envelope.step(data_rom);
    pan_envelope.step(data_rom, tempo / 64.0f);
    const int level = fade_attenuation + volume + (steered ? 0 : envelope.level >> 8);
    set_volumes(pan_envelope.pan(), level);
    apply_to_voice();
    return number == master ? tick_length : 0.0f;
}

void SequencerChannel::update_pitch() {
    lfo.step(data_rom);
    modulation.step(tempo / 64.0f);
    if (current_pitch != target_pitch) {
        if (portamento == 0) {
            current_pitch = target_pitch;
        } else {
            // Wide intervals glide faster, and a longer tick (a larger tempo byte) further.
            const int distance = std::abs((target_pitch >> 8) - (current_pitch >> 8));
            // Twelve semitones away, portamento 4 and tempo 64 allow (13 * 4 * 64) >> 7 = 26 units
            // of 1/256 semitone per tick.
            const int limit = ((distance + 1) * portamento * tempo) >> 7;
            const int difference = target_pitch - current_pitch;
            current_pitch = static_cast<uint16_t>(current_pitch + std::clamp(difference, -limit, limit));
        }
    }
    const int sum = coarse_base * 256 + fine_base + (lfo.output >> 9) + modulation.output + current_pitch;
    // The lower bound comes before the mask: a sum of -1 would otherwise become 0x7FFF, the
    // highest sum.
    pitch = pitch_for_sum(std::max(sum, 1) & 0x7FFF);
}

// Only the channel's fields change; a sounding voice gets the new sample at the next
// apply_to_voice, which rewrites its position only at a key on.
void SequencerChannel::select_sample(uint16_t n) {
    const SampleHeader header = SampleHeader::read(data_rom, n);
    start = header.start;
    end = header.end;
    loop_address = header.loop_address;
    compressed = header.has(SampleHeader::compressed);
    loop = header.has(SampleHeader::loop);
    interpolate = !header.has(SampleHeader::no_interpolation);
    invert = header.has(SampleHeader::invert_right);
    coarse_base = header.coarse_base;
    fine_base = header.fine_base;
    sample_number = n;
}

void SequencerChannel::setup_modulation(int index) { modulation.setup(data_rom, index); }

bool SequencerChannel::owns_voice() const {
    // The voice number is checked against the voice array before it indexes anything.
    if (voice < 0 || static_cast<size_t>(voice) >= voices.size() || !track || !track->voice_owners()) return false;
    // Owners are compared by address, so a channel must not move in memory while it holds a voice.
    return (*track->voice_owners())[voice] == this;
}

void SequencerChannel::apply_to_voice() {
    if (owns_voice()) {
        PcmVoice& v = voices[voice];
        v.target_volume_left = static_cast<int16_t>(volume_left);
        v.target_volume_right = static_cast<int16_t>(volume_right);
        v.pitch = pitch;
        v.start = start;
        v.end = end + 1;  // the voice's end is exclusive
        v.loop_address = loop_address;
        v.compressed = compressed;
        v.loop = loop;
        v.interpolation_bits = interpolate ? interpolation_bits : 0;
        v.invert_right = invert;
        if (key_action == key_on_action) {
            v.active = 1;
            v.direction = start < end + 1 ? 1 : -1;
            v.position = start + start_offset;
            v.fraction = 0;
            v.current_sample = v.next_sample = 0;
            v.current_volume_left = v.current_volume_right = 0;
        } else if (key_action == key_off_action) {
            v.active = 0;
            v.current_sample = v.next_sample = 0;
        }
    }
    // Dropped even when another channel owns the voice, so a lost key on does not sound later.
    key_action = key_none;
}

void SequencerChannel::set_volumes(int pan_value, int level) {
    // The level is a sum of attenuations; kept in the table's range before it indexes it.
    level = std::clamp(level, loudest, silent);
    // Positive pan quiets the left: pan 10 at level 20 reads entry 60 for the left and 20 for the
    // right.
    const int add_left = std::clamp(pan_value * pan_weight, 0, 256);
    const int add_right = std::clamp(-pan_value * pan_weight, 0, 256);
    volume_left = volume_table[std::min(level + add_left, silent)];
    volume_right = volume_table[std::min(level + add_right, silent)];
}

bool SequencerChannel::claim_voice() {
    // The voice number is checked before it indexes the table of owners.
    if (voice < 0 || voice >= VoiceMixer::voice_count || !track || !track->voice_owners()) return false;
    SequencerChannel*& owner = (*track->voice_owners())[voice];
    if (owner == this) return true;
    // The lower song number keeps its voice; on equal numbers the newcomer takes it.
    if (owner && owner->track && owner->track->song < track->song) return false;
    // Giving up the old voice only now keeps it when the claim is refused, and leaves a channel
    // with at most one entry in the table.
    release_voice();
    owner = this;
    return true;
}

void SequencerChannel::release_voice() {
    if (!track || !track->voice_owners()) return;
    for (SequencerChannel*& owner : *track->voice_owners()) {
        if (owner == this) owner = nullptr;
    }
}

void SequencerChannel::key(bool on) {
    key_state = on;
    if (on) {
        envelope.key(data_rom, true);
        lfo.restart(data_rom);
        start_offset = sample_offset;
        key_action = key_on_action;
        claim_voice();
    } else {
        key_action = key_off_action;
    }
    apply_to_voice();
}

void SequencerChannel::halt() {
    if (!running) return;
    // Cleared first, so a repeated halt or stop returns at once.
    running = 0;
    steered = 0;
    key_state = 0;
    key_action = key_off_action;
    // This must precede the release, since only the owner can silence the voice.
    apply_to_voice();
    // Every voice this channel holds is given up, also one it kept after choosing no voice,
    // which would otherwise stay with a stopped channel for good.
    release_voice();
    voice = -1;
}

void SequencerChannel::stop() {
    if (!running) return;
    halt();
    if (track) track->stop();
}

void SequencerChannel::set_pitch_direct(int coarse, int fine) {
    steered = 1;
    // Unsigned arithmetic lets a negative transpose wrap: transpose -1, coarse 60, fine 128 and
    // detune 0 give 59 * 256 + 128 = 15232.
    const uint16_t p = static_cast<uint16_t>(static_cast<uint32_t>(transpose + coarse) * 256u + detune +
                                             static_cast<uint32_t>(fine));
    target_pitch = current_pitch = p;
    pitch = pitch_for_sum(coarse_base * 256 + fine_base + p);
}

SequencerChannel::LoopEntry* SequencerChannel::find_loop(uint32_t address) {
    const auto found = std::ranges::find(loops, address, &LoopEntry::address);
    // Each entry passed over is work of the tick: the few loops a song keeps open are found at
    // once, a full table searched in vain costs the most.
    work_left -= static_cast<int>(found - loops.begin());
    return found == loops.end() ? nullptr : &*found;
}

// The pc identifies the loop. Count 3 jumps back three times, so the body runs four times; count 0
// jumps once, like count 1.
void SequencerChannel::loop_back(uint32_t target, int count) {
    if (LoopEntry* entry = find_loop(pc)) {
        if (--entry->count > 0) {
            pc = target;
        } else {
            *entry = LoopEntry{};
        }
        return;
    }
    // With all 32 loops open a further one is not kept and its body runs once.
    if (LoopEntry* entry = find_loop(LoopEntry::free_address)) {
        *entry = LoopEntry{pc, count};
        pc = target;
    }
}

// Here count 3 lets three passes through and jumps out on the fourth, freeing the entry.
bool SequencerChannel::loop_skip(uint32_t target, int count) {
    if (LoopEntry* entry = find_loop(pc)) {
        if (--entry->count > 0) return false;
        *entry = LoopEntry{};
        pc = target;
        return true;
    }
    // With all 32 loops open a further one is not kept and never jumps.
    if (LoopEntry* entry = find_loop(LoopEntry::free_address)) *entry = LoopEntry{pc, count};
    return false;
}

void SequencerChannel::call(uint32_t target) {
    // A call deeper than the stack is dropped: the stream goes on after it, and every return
    // still finds its own address.
    if (depth == call_depth) return;
    // pc must already be past the call's operands, as it becomes the return address.
    calls[depth++] = pc;
    pc = target;
}

bool SequencerChannel::return_from_call() {
    if (depth == 0) return false;
    pc = calls[--depth];
    return true;
}

void SequencerChannel::write_sound_ram(uint32_t offset, uint32_t value, int count) {
    if (!track) return;
    const std::span<uint8_t> ram = track->sound_ram();
    // Masked once, before the index is added: a write running over 0xFFFF does not wrap to 0.
    offset &= sound_ram_offset_mask;
    for (int i = 0; i < count; ++i) {
        // Bytes that would lie past the sound RAM are dropped.
        const size_t at = size_t{offset} + i;
        // High byte first: 0x1234 at offset 0x100 with count 2 stores 0x12, then 0x34 at 0x101.
        if (at < ram.size()) ram[at] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
    }
}

void SequencerChannel::cut() {
    key_state = 0;
    key_action = key_off_action;
    apply_to_voice();
}

void SequencerChannel::release_note() {
    release_envelope();
    key_state = 0;
    gate = 0;
}

void SequencerChannel::release_envelope() {
    // The search ends where the tick's work does; the channel then stops before its next command.
    work_left -= static_cast<int>(envelope.key(data_rom, false, work_in_hand()));
}

uint16_t SequencerChannel::note_pitch(int note) const {
    return static_cast<uint16_t>((transpose + note) * 256 + detune);
}

void SequencerChannel::key_on_note() {
    envelope.key(data_rom, true);
    key(true);
    pan_envelope.retrigger(data_rom);
}

void SequencerChannel::end_note() {
    lfo.restart(data_rom);
    setup_modulation(modulation_index);
    // Rounds up: duration 10 at ratio 7 gives 81 / 12 = 6 ticks, and a small nonzero product still
    // gives one.
    gate = static_cast<int16_t>((duration.current() * gate_ratio + 11) / 12);
    if (legato_count > 0) --legato_count;
}

void SequencerChannel::change_sample(uint16_t n) {
    // The same number again reloads the header but lets the note play on.
    if (n != sample_number) {
        cut();
        gate_ratio = portamento = legato_count = 0;
        clear_lfo();
        pan_envelope.start.reset();
        pan_envelope.current.reset();
    }
    select_sample(n);
}

void SequencerChannel::clear_lfo() {
    // start goes too, or the next restart would bring the curve back; speed and depth have no
    // effect without current.
    lfo.start.reset();
    lfo.current.reset();
    lfo.loop = 0;
    lfo.phase = 0;
    lfo.output = 0;
}
