#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "sound/duration_table.h"
#include "sound/pan_envelope.h"
#include "sound/pcm_voice.h"
#include "sound/pitch_lfo.h"
#include "sound/pitch_modulation.h"
#include "sound/sound_data_rom.h"
#include "sound/voice_mixer.h"
#include "sound/volume_envelope.h"

class SequencerChannel;
class SequencerTrack;

// For each mixer voice, the one channel that may write it.
using VoiceOwners = std::array<SequencerChannel*, VoiceMixer::voice_count>;

// One of a track's 8 channels: it reads the track's command stream in step with the others,
// takes its own parameter of each command addressed to it (see sequencer_interpreter), and
// drives one mixer voice with its note, envelopes and modulators.
class SequencerChannel {
public:
    static constexpr int loop_count = 32;
    static constexpr int call_depth = 32;
    // The work one tick of a channel may do, in units of about one byte of song data looked
    // at: each command costs some (see sequencer_interpreter), and so does each byte that a text
    // or the search for an envelope's sustain point looks at. Songs wait every few commands and
    // stay far below it; a stream that goes on this long without waiting (durations of 0, a jump
    // to itself, data without an end) never will, and the channel stops so that the tick ends.
    // So a tick of all 32 tracks takes no more than a few milliseconds, whatever the data.
    static constexpr int work_per_tick = 8192;
    static constexpr float ticks_per_tempo_second = 7680.0f;

    struct LoopEntry {
        static constexpr uint32_t free_address = 0;
        static constexpr int free_count = 255;
        uint32_t address = free_address;
        int count = free_count;
    };

    // Every field to its state at a song start, except the binding, the number, the envelope
    // number, the last variable result and the work left in this tick.
    void reset();
    // One sequencer tick: the commands due, then pitch, envelopes and volumes into the voice.
    // Gives the tick length for the master channel, 0 for the others.
    float tick(std::span<PcmVoice> voice_array);
    void update_pitch();
    void select_sample(uint16_t number);
    void setup_modulation(int index);
    void apply_to_voice();
    void set_volumes(int pan_value, int level);
    bool claim_voice();
    void key(bool on);
    // Ends the channel and with it its whole track.
    void stop();
    // The channel's part of a stop: silent, no longer running, its voice given up.
    void halt();
    // The board's registers set the note directly; note commands then leave it alone.
    void set_pitch_direct(int coarse, int fine);

    void loop_back(uint32_t target, int count);
    // True when it jumped.
    bool loop_skip(uint32_t target, int count);
    void call(uint32_t target);
    bool return_from_call();
    uint32_t read_data(uint32_t address, int count) const { return data_rom.read(address, count); }
    void write_sound_ram(uint32_t offset, uint32_t value, int count);

    // The note's voice stops at once.
    void cut();
    // Key off and no gate: the note fades at its release.
    void release_note();
    // The envelope's key off, whose search for the sustain point is work of the tick.
    void release_envelope();
    // The note pitch for `note` semitones, with transpose and detune.
    uint16_t note_pitch(int note) const;
    // A new note's key on: envelope, voice and pan envelope.
    void key_on_note();
    // What every new note does last: modulators restarted, the gate for the coming duration.
    void end_note();
    // Another sample: the playing note and its modulators stop first.
    void change_sample(uint16_t number);
    // The pitch LFO without a curve.
    void clear_lfo();
    void duration_step() { wait = static_cast<int16_t>(wait + duration.step()); }
    bool owns_voice() const;

    // Indexed by command bytes: the 256 entries hold every index.
    std::array<uint8_t, 256> variables{};
    uint8_t last_result = 0;

    SequencerTrack* track = nullptr;
    std::span<PcmVoice> voices;
    SoundDataRom data_rom;

    VolumeEnvelope envelope;
    PitchLfo lfo;
    PanEnvelope pan_envelope;
    PitchModulation modulation;

    uint16_t volume_left = 0;
    uint16_t volume_right = 0;
    int pitch = 0;
    int start = 0;
    int end = 0;
    int loop_address = 0;
    uint16_t start_offset = 0;
    uint8_t compressed = 0;
    uint8_t loop = 0;
    uint8_t interpolate = 0;
    uint8_t invert = 0;
    // 0 none, 1 key on, 2 key off; apply_to_voice consumes it.
    uint8_t key_action = 0;
    // The next command; 0 for a channel that never started.
    uint32_t pc = 0;
    int8_t number = -1;
    int8_t master = 0;
    // 0, or 1 + the channel whose note parameter this channel takes.
    uint8_t follow = 0;
    // Mixer voice 0..31, or -1 for none.
    int8_t voice = -1;
    DurationTable duration;
    uint16_t tempo = 0;
    int16_t wait = 0;
    int16_t gate = 0;
    uint16_t sample_number = 0xFFFF;
    uint16_t detune = 0;
    int8_t transpose = 0;
    // Gate length in twelfths of the duration; 0 for no automatic key off.
    uint8_t gate_ratio = 0;
    // Ticks this channel's stream is held back by. Wider than a byte so that a delay of more
    // than 255 ticks is kept whole and repeating the delay command adds nothing more.
    int16_t delay = 0;
    uint8_t fixed_note = 0;
    uint8_t note_volume = 0;
    int8_t pan = 0;
    uint8_t modulation_index = 0;
    uint8_t envelope_number = 0;
    uint8_t coarse_base = 0;
    uint8_t fine_base = 0;
    // Note attenuation: 0 loudest, 255 silent.
    uint8_t volume = 0;
    // Note x 256 + fraction; the current pitch moves toward the target.
    uint16_t target_pitch = 0;
    uint16_t current_pitch = 0;
    uint8_t portamento = 0;
    uint8_t legato_count = 0;
    uint16_t sample_offset = 0;
    float tick_length = 1.0f / ticks_per_tempo_second;
    int16_t fade_attenuation = 0;
    uint8_t running = 0;
    uint8_t key_state = 0;
    uint8_t steered = 0;
    // What is left of this tick's work; at 0 or below the channel stops before its next command.
    int work_left = work_per_tick;
    // The work left as a budget for a bounded scan: never below 0.
    uint32_t work_in_hand() const { return static_cast<uint32_t>(std::max(work_left, 0)); }
    std::array<LoopEntry, loop_count> loops{};
    std::array<uint32_t, call_depth> calls{};
    int depth = 0;

private:
    void release_voice();
    LoopEntry* find_loop(uint32_t address);
};
