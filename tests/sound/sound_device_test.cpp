#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "sound/sequencer_tables.h"
#include "sound/sound_device.h"
#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

constexpr uint8_t ch0 = SongWriter::channel_0;
// Tempo 64: a tick every 1/120 s.
constexpr uint8_t tempo_120_ticks = 64;

// A song that plays `note` on voice `voice` with the sine for `ticks` ticks, then ends.
SongWriter note_song(SyntheticSoundRom& rom, uint8_t voice, uint8_t note, uint8_t ticks = 255) {
    SongWriter song = rom.new_song();
    // At this tempo the default 255 ticks last over two seconds, so the note outlives the short
    // renders of the tests that use it.
    song.tempo(tempo_120_ticks).voice(ch0, {voice}).sample(ch0, {SyntheticSoundRom::sine_sample});
    song.durations({ticks}).note(ch0, {note}).ret();
    return song;
}

std::vector<int16_t> left_of(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

int peak(const std::vector<int16_t>& samples, size_t from = 0) {
    int highest = 0;
    // Widening to int first matters for -32768, whose absolute value does not fit in 16 bits.
    for (size_t i = from; i < samples.size(); ++i) highest = std::max(highest, std::abs(int{samples[i]}));
    return highest;
}

// Frequency from the upward zero crossings, each placed between its two samples.
double frequency(const std::vector<int16_t>& samples, int rate) {
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // From -100 to 300 the zero lies a quarter of the way: i - 1 + 100/400. The condition
            // above makes the divisor positive.
            const double at = static_cast<double>(i - 1) + -samples[i - 1] / double(samples[i] - samples[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods: three at 10, 110 and 210 at 48 kHz give 2 x 48000 / 200 =
    // 480 Hz. Fewer than two enclose none, hence 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

TEST(SoundDevice, NoteSeventyTwoSoundsAtThePitchTablesFrequency) {
    SyntheticSoundRom rom;
    const int song = rom.add_song(note_song(rom, 0, 72));
    SoundDeviceRig rig(rom);
    rig.play(0, song);
    const std::vector<int16_t> left = left_of(rig.render(50));  // half a second
    // The first 960 frames, 20 ms, are left out so that the start of the note does not disturb the
    // measurement.
    const std::vector<int16_t> settled(left.begin() + 960, left.end());
    EXPECT_GT(peak(settled), 4000);
    // The mixer moves a voice by (pitch x step) >> 5 in 16.16 per frame; step 191 at 48 kHz.
    const double increment = (pitch_table[72] * 191) >> 5;
    const double expected = SoundDeviceRig::default_rate * increment / 65536.0 / SyntheticSoundRom::sine_length;
    EXPECT_NEAR(frequency(settled, SoundDeviceRig::default_rate), expected, expected * 0.01);
}

TEST(SoundDevice, StartingASongRewritesItsWordAndTheSameWordAgainChangesNothing) {
    SyntheticSoundRom rom;
    // Song n plays on voice n, so an active voice 5 shows that song 5 is the one sounding.
    for (int n = 0; n < 6; ++n) rom.add_song(note_song(rom, static_cast<uint8_t>(n), 60));
    SoundDeviceRig rig(rom);
    rig.command(3, 0x4005);
    rig.render();
    EXPECT_EQ(rig.track(3).song, 5);
    EXPECT_TRUE(rig.track(3).active);
    EXPECT_EQ(rig.command_word(3), 0x4005);
    EXPECT_EQ(rig.device().last_commands[3], 0x4005);
    // A block of 10 ms is longer than a tick of 8.3 ms, so the next render lowers this count at
    // least once.
    const int16_t wait = rig.channel(3, 0).wait;
    rig.command(3, 0x4005);
    rig.render();
    EXPECT_LT(rig.channel(3, 0).wait, wait);  // the note went on; a new start would wait as long again
    EXPECT_TRUE(rig.voice(5).active);
}

TEST(SoundDevice, StopSilencesAtOnceAndClearsTheWord) {
    SyntheticSoundRom rom;
    const int song = rom.add_song(note_song(rom, 2, 72));
    SoundDeviceRig rig(rom);
    rig.play(1, song);
    EXPECT_GT(peak(rig.render(5)), 1000);
    rig.command(1, 0x0000);
    // The very next block must be all zeros: a stop takes effect before mixing and leaves no
    // release tail.
    const std::vector<int16_t> after = rig.render();
    EXPECT_EQ(peak(after), 0);
    EXPECT_FALSE(rig.track(1).active);
    EXPECT_FALSE(rig.track(1).any_channel_running());
    EXPECT_EQ(rig.command_word(1), 0);
    EXPECT_FALSE(rig.voice(2).active);
}

TEST(SoundDevice, FadeFallsOverFourSecondsAndThenStopsTheTrack) {
    // 0x6123 carries the start bit 0x4000 together with the fade bit 0x2000; the fade wins and no
    // song is started.
    for (uint16_t word : {uint16_t{0x2000}, uint16_t{0x6123}}) {
        SyntheticSoundRom rom;
        SongWriter song = rom.new_song();
        const uint32_t top = song.tempo(tempo_120_ticks).voice(ch0, {0}).sample(ch0, {0}).durations({100}).here();
        song.note(ch0, {72}).jump(top);
        const int n = rom.add_song(song);
        SoundDeviceRig rig(rom, nullptr, 8000);  // blocks of 60 ms
        rig.play(0, n);
        rig.render(2);
        rig.command(0, word);
        std::vector<int> levels;
        // Sixteen blocks of 60 ms make 0.96 s per part. The four parts end at 3.84 s, leaving
        // 0.16/4 = 0.04 of the level.
        for (int part = 0; part < 4; ++part) levels.push_back(peak(rig.render(16)));
        EXPECT_GT(levels[0], levels[1]) << word;
        EXPECT_GT(levels[1], levels[2]) << word;
        EXPECT_GT(levels[2], levels[3]) << word;
        EXPECT_NEAR(rig.track(0).fade_level, 0.04, 0.01) << word;  // 3.84 of 4 seconds
        EXPECT_TRUE(rig.track(0).any_channel_running()) << word;
        // Five more blocks add 0.3 s and carry the fade past its 4 s.
        rig.render(5);
        EXPECT_FALSE(rig.track(0).any_channel_running()) << word;
        EXPECT_EQ(rig.command_word(0), 0) << word;
        EXPECT_EQ(peak(rig.render()), 0) << word;
    }
}

TEST(SoundDevice, SongOutsideTheTableStopsTheTrackAndStartsNothing) {
    SyntheticSoundRom rom;
    const int song = rom.add_song(note_song(rom, 0, 72));
    SoundDeviceRig rig(rom);
    rig.play(0, song);
    // Unlike a direct play_song(210), which leaves a running track alone, the command word stops
    // the track during the scan.
    rig.command(0, 0x40D2);  // 210 is the game's "no song": stopped and reset, nothing starts
    rig.render();
    EXPECT_FALSE(rig.track(0).any_channel_running());
    EXPECT_EQ(rig.track(0).song, 0);
    rig.command(0, 0x4009);  // beyond the table: the word and the song number stay
    rig.render();
    EXPECT_FALSE(rig.track(0).any_channel_running());
    EXPECT_EQ(rig.command_word(0), 0x4009);
    EXPECT_EQ(rig.track(0).song, 9);
    EXPECT_EQ(rig.device().last_commands[0], 0x4009);
}

TEST(SoundDevice, WordsOfIdleTracksAreClearedAfterBeingRead) {
    SyntheticSoundRom rom;
    rom.add_song(note_song(rom, 0, 72));
    SoundDeviceRig rig(rom);
    rig.command(4, 0x1000);  // remembered, starts nothing
    rig.device().scan_commands();
    EXPECT_EQ(rig.device().last_commands[4], 0x1000);
    EXPECT_EQ(rig.command_word(4), 0);
    EXPECT_FALSE(rig.track(4).active);
    // Reading the cleared word again is a change to 0: a stop of a track that is idle anyway.
    rig.device().scan_commands();
    // last_commands follows the word that was read, not the value written back, so it takes a
    // second scan to become 0.
    EXPECT_EQ(rig.device().last_commands[4], 0);
    // A device the game may not write is not cleared.
    rig.command(5, 0x1234);
    rig.device().writable = 0;
    rig.device().scan_commands();
    EXPECT_EQ(rig.command_word(5), 0x1234);
}

TEST(SoundDevice, SongEndClearsTheWordAndAReturnEndsTheSong) {
    SyntheticSoundRom rom;
    const int song = rom.add_song(note_song(rom, 0, 72, 20));
    SoundDeviceRig rig(rom);
    rig.play(2, song);
    EXPECT_EQ(rig.command_word(2), 0x4000 + song);
    // The song lasts 167 ms and the render 300 ms. The rest is needed too: a later scan has to
    // read the cleared word before last_commands becomes 0.
    rig.render(30);  // 20 ticks of 1/120 s have passed
    EXPECT_FALSE(rig.track(2).any_channel_running());
    EXPECT_EQ(rig.command_word(2), 0);
    EXPECT_FALSE(rig.voice(0).active);
    EXPECT_EQ(rig.device().last_commands[2], 0);
}

TEST(SoundDevice, LoopedSongKeepsPlaying) {
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    song.tempo(tempo_120_ticks).voice(ch0, {1}).sample(ch0, {0}).durations({6});
    const uint32_t body = song.here();
    // Note and rest take 6 ticks each, so a pass lasts about 0.1 s and the two blocks measured at
    // the end, 0.12 s, cannot fall wholly within a rest.
    song.note(ch0, {60}).rest(ch0).loop_back(1, body).jump(body);
    const int n = rom.add_song(song);
    SoundDeviceRig rig(rom, nullptr, 8000);
    rig.play(0, n);
    rig.render_seconds(2);  // far beyond one pass of the body
    EXPECT_TRUE(rig.track(0).any_channel_running());
    EXPECT_GT(peak(rig.render(2)), 0);
}

TEST(SoundDevice, LowerSongNumberKeepsASharedVoiceAndEqualNumbersTakeItInTurn) {
    struct Case {
        int first, second;
        bool second_wins;
    };
    for (const Case& c : {Case{3, 7, false}, Case{7, 3, true}, Case{3, 3, true}}) {
        SyntheticSoundRom rom;
        // Each song has its own note, so the voice's pitch shows which channel drives it. For 3
        // against 3 the pitches are equal and only the owner check tells them apart.
        for (int n = 0; n < 8; ++n) rom.add_song(note_song(rom, 5, static_cast<uint8_t>(60 + n)));
        SoundDeviceRig rig(rom);
        rig.play(0, c.first);
        rig.render();
        rig.play(1, c.second);
        rig.render();
        SequencerChannel& winner = rig.channel(c.second_wins ? 1 : 0, 0);
        EXPECT_EQ(rig.device().voice_owners[5], &winner) << c.first << " " << c.second;
        EXPECT_EQ(rig.voice(5).pitch, winner.pitch) << c.first << " " << c.second;
        EXPECT_TRUE(rig.voice(5).active);
    }
}

TEST(SoundDevice, ResetClearsEveryCommandWordAndNothingElse) {
    SyntheticSoundRom rom;
    SoundDeviceRig rig(rom);
    for (int t = 0; t < 32; ++t) rig.command(t, 0x4321);
    // The 32 two-byte command words fill offsets 0 to 0x3F, so 0x40 is the first byte that reset
    // must leave alone.
    rig.device().write(SoundDevice::ram_base + 0x40, 0x77, 1);
    rig.device().reset();
    // The tracks' reset clears each whole word; the device then clears their high bytes.
    for (int t = 0; t < 32; ++t) EXPECT_EQ(rig.command_word(t), 0) << t;
    EXPECT_EQ(rig.device().read(SoundDevice::ram_base + 0x40, 1), 0x77u);
    EXPECT_EQ(rig.device().last_commands[7], 0);
}

TEST(SoundDevice, RendersNothingWhenThereIsNoRoomAndSaysHowLongItRendered) {
    SyntheticSoundRom rom;
    SoundDeviceRig rig(rom);
    // Calls the device directly, because the rig's own render() would consume the buffer between
    // blocks and make room again.
    EXPECT_FLOAT_EQ(rig.device().render(rig.output), 480.0f / 48000.0f);
    EXPECT_TRUE(rig.output->playing);
    EXPECT_FLOAT_EQ(rig.device().render(rig.output), 0.0f);  // the player has not moved
    std::unique_ptr<DirectSoundOutput> none;
    EXPECT_FLOAT_EQ(rig.device().render(none), 0.0f);
}

TEST(SoundDevice, TimersRunOnlyForTracksThatPlay) {
    SyntheticSoundRom rom;
    const int song = rom.add_song(note_song(rom, 0, 72));
    SoundDeviceRig rig(rom);
    rig.play(6, song);
    const float step = 1.0f / 48000;
    // The timer starts at 0, so this first step already makes a tick due.
    rig.device().advance_track_timers(step);
    // The first tick gives channel 0's tick length, 64 / 7680 s.
    EXPECT_NEAR(rig.device().track_timers[6], 64.0f / 7680 - step, 1e-6);
    EXPECT_EQ(rig.device().track_timers[5], 0.0f);
    // An idle track's timer is set to 0 outright, not counted down from 3, so no old remainder can
    // delay a song started later.
    rig.device().track_timers[5] = 3.0f;
    rig.device().advance_track_timers(step);
    EXPECT_EQ(rig.device().track_timers[5], 0.0f);
}

// Each side of the output is the voice's level through the volume table, mixed at half, times
// that side's own master volume (256 = unity). The sample holds one value, 64 x 128 = 8192, so
// once the voice's volume ramp has settled every frame is the same.
TEST(SoundDevice, EachSideIsItsMixTimesItsOwnMasterVolume) {
    struct Case {
        uint8_t pan;
        // Attenuations of the two sides: the note volume 20, and 4 more per pan step on the side
        // the pan turns from.
        int left, right;
        int master_left, master_right;
    };
    const Case cases[] = {{8, 20 + 32, 20, 200, 300}, {static_cast<uint8_t>(-12), 20, 20 + 48, 384, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.pan});
        SyntheticSoundRom rom;
        constexpr uint16_t flat = 0x3000;
        std::fill_n(rom.wave_rom().begin() + flat, 64, uint8_t{64});
        const int sample = rom.add_sample({.flags = 0x02, .start = flat, .end = flat + 63, .loop = flat});
        SongWriter song = rom.new_song();
        song.tempo(tempo_120_ticks).voice(ch0, {0}).sample(ch0, {static_cast<uint8_t>(sample)});
        song.parameter(ch0, 2, {20}).pan(ch0, {c.pan}).durations({200}).note(ch0, {60}).ret();
        const int n = rom.add_song(song);
        SoundDeviceRig rig(rom);
        rig.play(0, n);
        rig.device().mixer.volume_left = c.master_left;
        rig.device().mixer.volume_right = c.master_right;
        rig.render();  // the ramp
        const auto side = [](int attenuation, int master) {
            const int voice = (8192 * volume_table[attenuation]) >> 8;
            return static_cast<int16_t>((master * (voice >> 1)) >> 8);
        };
        const std::vector<int16_t> samples = rig.render();
        ASSERT_FALSE(samples.empty());
        for (size_t i = 0; i < samples.size(); i += 2) {
            ASSERT_EQ(samples[i], side(c.left, c.master_left)) << i / 2;
            ASSERT_EQ(samples[i + 1], side(c.right, c.master_right)) << i / 2;
        }
    }
}

}  // namespace
