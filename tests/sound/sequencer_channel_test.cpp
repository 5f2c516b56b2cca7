#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/sequencer_tables.h"
#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

// How a channel puts its voice's pitch and volume together, followed through songs of the
// sequencer's byte code on channel 0 of track 0, which plays on voice 0.

namespace {

constexpr uint8_t ch0 = SongWriter::channel_0;

// The voice step for a pitch sum in 1/256 semitones: between the two pitch table entries it
// falls between.
int step_for(int sum) {
    const int semitone = sum >> 8;
    const int fraction = sum & 0xFF;
    return pitch_table[semitone] + (((pitch_table[semitone + 1] - pitch_table[semitone]) * fraction) >> 8);
}

// At tempo 96 the glide and the vibrato move 1.5 times as far per tick as at 64. The sample's
// pitch bases add 2 semitones and 0x30. Every note waits 10 ticks: the next command runs at the
// tenth tick.
TEST(ChannelPitch, TheVoiceStepIsTheSumOfEveryPartOfThePitch) {
    constexpr int bases = 2 * 256 + 0x30;
    using Writer = void (*)(SongWriter&);
    struct Case {
        const char* name;
        Writer write;
        int ticks;
        // The pitch sum without the sample's bases.
        int sum;
        // A pitch that the board's registers set after the ticks (coarse x 256 + fine), then one
        // more tick; 0 for none.
        uint16_t register_pitch = 0;
    };
    const Case cases[] = {
        {"note and transpose", [](SongWriter& s) { s.parameter(ch0, 11, {0xFD}).note(ch0, {60}); }, 1, 57 * 256},
        {"fixed note and transpose",
         [](SongWriter& s) { s.parameter(ch0, 11, {5}).parameter(ch0, 5, {50}).fixed_note(ch0, {0}); }, 1,
         55 * 256},
        {"detune", [](SongWriter& s) { s.parameter(ch0, 4, {0x90}).note(ch0, {60}); }, 1, 60 * 256 + 0x90},
        // From note 60, 12 semitones apart: (13 x 100 x 96) >> 7 = 975, then with the 9 semitones
        // still between (63 and 72) (10 x 100 x 96) >> 7 = 750.
        {"glide up", [](SongWriter& s) { s.note(ch0, {60}).parameter(ch0, 13, {100}).note(ch0, {72}); }, 11,
         60 * 256 + 975 + 750},
        // From note 72: 975, then from 68 (17457) 8 semitones apart (9 x 100 x 96) >> 7 = 675.
        {"glide down", [](SongWriter& s) { s.note(ch0, {72}).parameter(ch0, 13, {100}).note(ch0, {60}); }, 11,
         72 * 256 - 975 - 675},
        // Curve 2 rises from 100 toward 110 at depth 200: at phase 128 (the second tick) its output
        // is (100 x 128 + 110 x 128 - 25600) x 200 = 256000, which adds 256000 >> 9.
        {"pitch curve", [](SongWriter& s) { s.parameter(ch0, 7, {2}).note(ch0, {60}); }, 2, 60 * 256 + 500},
        // Vibrato 2 at rate 64 and depth 16: the phase moves by 64 x 128 x 1.5 = 12288 a tick from
        // the second tick, so the third adds 12288 x 16 >> 10.
        {"vibrato", [](SongWriter& s) { s.parameter(ch0, 12, {2}).note(ch0, {60}); }, 3, 60 * 256 + 192},
        // The registers' note 60 and fine 0x10 keep the channel's transpose and detune.
        {"board register",
         [](SongWriter& s) { s.parameter(ch0, 11, {2}).parameter(ch0, 4, {0x20}).note(ch0, {60}); }, 1,
         62 * 256 + 0x20 + 0x10, 0x3C10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticSoundRom rom;
        const int sample =
            rom.add_sample({.fine_base = 0x30, .coarse_base = 2, .flags = 0x02, .start = 0x1000, .end = 0x103F});
        // Entries 1 and 3 differ from entry 2 in sign or size.
        rom.add_lfo({64, 200, 100, 90, 0xFE});
        rom.add_lfo({64, 200, 100, 110, 0xFE});
        rom.add_lfo({64, 100, 100, 110, 0xFE});
        rom.add_modulation({0, 4, 32, 8, 32, 8, 127, 0});
        rom.add_modulation({0, 4, 64, 16, 64, 16, 127, 0});
        rom.add_modulation({0, 4, 64, 8, 64, 8, 127, 0});
        SongWriter song = rom.new_song();
        song.tempo(96).voice(ch0, {0}).sample(ch0, {static_cast<uint8_t>(sample)}).durations({10});
        c.write(song);
        song.wait(20).ret();
        rom.set_song(0, song);
        SoundDeviceRig rig(rom);
        rig.play(0, 0);
        for (int t = 0; t < c.ticks; ++t) rig.tick(0);
        if (c.register_pitch) {
            rig.device().set_channels_pitch(c.register_pitch, 0);
            EXPECT_EQ(rig.channel(0, 0).pitch, step_for(bases + c.sum));
            rig.tick(0);
        }
        EXPECT_EQ(rig.channel(0, 0).pitch, step_for(bases + c.sum));
        EXPECT_EQ(rig.voice(0).pitch, step_for(bases + c.sum));
    }
}

// The level is note volume + track fade + envelope level >> 8 in attenuation steps, and a pan of
// +8 quiets the left side by 32 more; each side reads the volume table there (255: silent).
TEST(ChannelVolume, TheEnvelopeAndTheFadeTakeTheNoteToSilence) {
    struct Point {
        int tick;
        int left, right;
    };
    struct Case {
        const char* name;
        uint8_t envelope;
        // The fade starts after the first tick; 0 for none.
        float fade_seconds;
        // The tick of the rest that ends the note.
        uint8_t rest_tick;
        std::vector<Point> points;
        // The tick after which the track has stopped; 0 when it plays on.
        int stopped_after;
    };
    const Case cases[] = {
        // Envelope 2 goes to full level at once, decays by 796 a tick to 0x40 x 257 and holds
        // there; the rest at tick 40 releases it by 796 a tick to silence.
        {"envelope",
         2,
         0.0f,
         40,
         {{1, 42, 10}, {10, 42 + 27, 10 + 27}, {30, 42 + 64, 10 + 64}, {40, 42 + 67, 10 + 67},
          {70, 42 + 160, 10 + 160}, {101, 255, 255}, {150, 255, 255}},
         0},
        // A fade of 1 s at 1/120 s a tick: tick t is (t - 2) / 120 of the way down, x 256.
        {"fade", 0, 1.0f, 200, {{2, 42, 10}, {12, 42 + 21, 10 + 21}, {100, 42 + 209, 10 + 209}, {120, 255, 255}}, 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticSoundRom rom;
        // Entries 1 and 3 hold at other levels.
        rom.add_envelope({127, 0, 0xFE, 127, 0xFF, 0xFF});
        rom.add_envelope({127, 0, 64, 0x40, 0xFE, 64, 0xFF, 0xFF});
        rom.add_envelope({127, 0x80, 0xFE, 127, 0xFF, 0xFF});
        SongWriter song = rom.new_song();
        song.tempo(64).voice(ch0, {0}).sample(ch0, {0}).parameter(ch0, 2, {10}).pan(ch0, {8});
        song.parameter(ch0, 6, {c.envelope}).durations({c.rest_tick}).note(ch0, {60}).note(ch0, {127});
        song.durations({200}).wait().ret();
        rom.set_song(0, song);
        SoundDeviceRig rig(rom);
        rig.play(0, 0);
        int tick = 0;
        for (const Point& p : c.points) {
            while (tick < p.tick) {
                rig.tick(0);
                if (++tick == 1 && c.fade_seconds > 0) rig.track(0).start_fade(c.fade_seconds);
            }
            EXPECT_EQ(rig.voice(0).target_volume_left, volume_table[p.left]) << p.tick;
            EXPECT_EQ(rig.voice(0).target_volume_right, volume_table[p.right]) << p.tick;
        }
        EXPECT_TRUE(rig.track(0).any_channel_running());
        if (c.stopped_after) {
            while (tick < c.stopped_after) {
                rig.tick(0);
                ++tick;
            }
            EXPECT_FALSE(rig.track(0).any_channel_running());
            EXPECT_FALSE(rig.voice(0).active);
        }
    }
}

}  // namespace
