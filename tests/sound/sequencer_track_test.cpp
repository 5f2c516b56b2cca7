/*
 * Drives the sequencer's tracks and channels tick by tick, without rendering sound. The tests
 * write songs into a synthetic ROM, build a SoundDeviceRig on it, start songs through command
 * words and then inspect track, channel and voice-owner state. Songs must be in the ROM before the
 * rig is built, because its constructor takes the images. After play() the tests give a tick
 * before they look at state that the song's own commands set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

constexpr uint8_t ch0 = SongWriter::channel_0;

// Channel 0 plays long notes on `voice` for ever, at a tick of 1/120 s.
SongWriter endless_song(SyntheticSoundRom& rom, uint8_t voice) {
    SongWriter song = rom.new_song();
    // The jump target is taken after these set-up commands, so each pass repeats only the 100-tick
    // note and the song never ends by itself.
    song.tempo(64).voice(ch0, {voice}).sample(ch0, {0}).durations({100});
    const uint32_t top = song.here();
    song.note(ch0, {60}).jump(top);
    return song;
}

TEST(SequencerTrack, FadeFallsByTickLengthOverFadeTimeAndStopsBelowZero) {
    SyntheticSoundRom rom;
    rom.add_song(endless_song(rom, 0));
    SoundDeviceRig rig(rom);
    rig.play(0, 0);
    rig.tick(0);
    SequencerTrack& track = rig.track(0);
    track.start_fade(4.0f);
    // A tick lasts 64/7680 = 1/120 s, so a fade of 4 s loses (1/120)/4 = 1/480 of full level per
    // tick.
    rig.tick(0);
    EXPECT_FLOAT_EQ(track.fade_level, 1.0f - 1.0f / 480);
    EXPECT_EQ(track.channels[3].fade_attenuation, 0);  // set before the tick, from the level then
    rig.tick(0);
    EXPECT_EQ(track.channels[3].fade_attenuation, 0);  // (1 - 479/480) x 256 truncates to 0
    int ticks = 2;
    // Only the fade can stop this endless song; the cap of 1000 keeps a broken fade from hanging
    // the test. Rounding in the repeated float subtraction may cost one tick more than 480.
    while (track.any_channel_running() && ticks < 1000) {
        rig.tick(0);
        ++ticks;
    }
    EXPECT_GE(ticks, 480);
    EXPECT_LE(ticks, 481);
    EXPECT_EQ(track.fade_level, 0.0f);
    EXPECT_FALSE(track.fading);
    // A second fade while one runs changes nothing.
    track.fading = 1;
    track.fade_step = 0.5f;
    track.start_fade(1.0f);
    EXPECT_EQ(track.fade_step, 0.5f);
}

TEST(SequencerTrack, SongTwoHundredTenLeavesTheTrackAsItIs) {
    SyntheticSoundRom rom;
    rom.add_song(endless_song(rom, 0));
    SoundDeviceRig rig(rom);
    rig.play(0, 0);
    rig.tick(0);
    // Called directly, 210 returns before any stop or reset, so the song number and the command
    // word of the running song both survive.
    rig.track(0).play_song(210);
    EXPECT_TRUE(rig.track(0).any_channel_running());
    EXPECT_EQ(rig.track(0).song, 0);
    EXPECT_EQ(rig.command_word(0), 0x4000);
}

TEST(SequencerTrack, SongCountComesFromTheDistanceToTheSampleTable) {
    SyntheticSoundRom rom;
    const SongWriter first = endless_song(rom, 0);
    const SongWriter last = endless_song(rom, 1);
    // Entries 1 and 2 stay empty, so find_song gives 0 for a gap inside the table as well as for
    // numbers outside it.
    rom.set_song(0, first);
    rom.set_song(3, last);
    SoundDeviceRig rig(rom);
    SequencerTrack& track = rig.track(0);
    EXPECT_EQ(track.find_song(0), first.base);
    EXPECT_EQ(track.find_song(1), 0u);
    EXPECT_EQ(track.find_song(3), last.base);
    EXPECT_EQ(track.find_song(4), 0u);
    EXPECT_EQ(track.find_song(-1), 0u);
}

TEST(SequencerTrack, EqualSongNumbersTakeAVoiceFromEachOtherInTurn) {
    SyntheticSoundRom rom;
    rom.set_song(3, endless_song(rom, 5));
    SoundDeviceRig rig(rom);
    rig.play(0, 3);
    rig.play(1, 3);
    rig.tick(0);
    rig.tick(1);
    SequencerChannel& a = rig.channel(0, 0);
    SequencerChannel& b = rig.channel(1, 0);
    EXPECT_EQ(rig.device().voice_owners[5], &b);
    // Both tracks play song 3, and with equal numbers the latest key-on owns the voice.
    a.key(true);
    EXPECT_EQ(rig.device().voice_owners[5], &a);
    b.key(true);
    EXPECT_EQ(rig.device().voice_owners[5], &b);
    EXPECT_FALSE(rig.device().voice_owners[4]);
}

TEST(SequencerTrack, AStoppedChannelGivesUpItsVoiceAlsoAfterChoosingNone) {
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    // The channel chooses voice 255, none, before it returns. Ownership of voice 5 must still be
    // released, though the channel no longer names that voice.
    song.tempo(64).voice(ch0, {5}).sample(ch0, {0}).durations({10}).note(ch0, {60}).voice(ch0, {255}).ret();
    rom.set_song(2, song);
    rom.set_song(9, endless_song(rom, 5));
    SoundDeviceRig rig(rom);
    rig.play(0, 2);
    rig.tick(0);
    EXPECT_EQ(rig.device().voice_owners[5], &rig.channel(0, 0));
    for (int i = 0; i < 10; ++i) rig.tick(0);
    EXPECT_FALSE(rig.track(0).any_channel_running());
    EXPECT_EQ(rig.device().voice_owners[5], nullptr);
    // A later song can have the voice, although the stopped track's song number is 0.
    rig.play(1, 9);
    rig.tick(1);
    EXPECT_EQ(rig.device().voice_owners[5], &rig.channel(1, 0));
    EXPECT_TRUE(rig.voice(5).active);
}

TEST(SequencerTrack, ResetKeepsTheEnvelopeNumberAndTheLastResult) {
    SyntheticSoundRom rom;
    SoundDeviceRig rig(rom);
    SequencerChannel& channel = rig.channel(2, 4);
    // Fields get values unlike their reset state, so that kept and cleared ones can be told apart.
    channel.envelope_number = 3;
    channel.last_result = 9;
    channel.variables[7] = 1;
    channel.voice = 6;
    channel.tick_length = 2.0f;
    channel.reset();
    EXPECT_EQ(channel.envelope_number, 3);
    EXPECT_EQ(channel.last_result, 9);
    EXPECT_EQ(channel.variables[7], 0);
    EXPECT_EQ(channel.voice, -1);
    EXPECT_FLOAT_EQ(channel.tick_length, 1.0f / 7680);
    EXPECT_EQ(channel.number, 4);
    EXPECT_EQ(channel.track, &rig.track(2));
}

TEST(SequencerTrack, StartOnAPlayingTrackChangesNothing) {
    SyntheticSoundRom rom;
    const SongWriter song = endless_song(rom, 0);
    rom.add_song(song);
    SoundDeviceRig rig(rom);
    rig.play(0, 0);
    rig.tick(0);
    // One tick has moved the pc beyond the song's base, so a restart would show as a changed pc.
    const uint32_t pc = rig.channel(0, 0).pc;
    rig.track(0).start(song.base);
    EXPECT_EQ(rig.channel(0, 0).pc, pc);
}

}  // namespace
