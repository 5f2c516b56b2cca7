/*
 * Checks when the emulator feeds its sound output and how stopping, closing and reopening it
 * behave. update_sound counts sound_start_delay down to 0 before it feeds anything; tests that are
 * not about this wait set the delay to 0 themselves. Feeding writes the output's sample rate into
 * the sound device, so an output_rate preset to 1 reveals whether a pass rendered audio.
 * sound_running tells whether the output is open, and stop_sound and play_song do nothing once it
 * is 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/direct_sound_output.h"
#include "tests/emulator/system_emulator_fixture.h"

namespace {

// The songs of tracks 0, 15 and 16, as `stop_sound` leaves them.
std::vector<int> songs_of_tracks(const SoundDevice& sound) {
    // Track 15 is the last one stop_sound silences and track 16 the first it leaves alone.
    return {sound.tracks[0].song, sound.tracks[15].song, sound.tracks[16].song};
}

void play_on_tracks(SoundDevice& sound) {
    // Song 3 is not 0, so a stopped track can be told from an untouched one.
    for (const int track : {0, 15, 16}) sound.tracks[static_cast<std::size_t>(track)].play_song(3);
}

TEST_F(SystemEmulatorTest, TheFirstAudioIsFedOnTheFourthPassAfterAStop) {
    SystemEmulator& emulator = start(0);
    // A marker value: it stays 1 until a feed replaces it with 44100.
    sound().output_rate = 1;
    std::vector<int> delays;
    for (int pass = 0; pass < 3; ++pass) {
        emulator.update_sound();
        delays.push_back(emulator.sound_start_delay);
    }
    // The pass that brings the delay to 0 still feeds nothing. The feed comes on the pass after
    // it.
    EXPECT_EQ(delays, (std::vector<int>{33, 16, 0}));
    EXPECT_EQ(sound().output_rate, 1);
    EXPECT_EQ(emulator.sound_output->playing, 0);
    emulator.update_sound();
    EXPECT_EQ(sound().output_rate, 44100);
    EXPECT_EQ(emulator.sound_output->playing, 1);
}

TEST_F(SystemEmulatorTest, DisabledSoundIsNeverFed) {
    set("/general/sound/enable_sound", "0");
    SystemEmulator& emulator = start(0);
    sound().output_rate = 1;
    // Five passes are one more than enabled sound needs to start. The delay staying at 50 shows
    // that not even the countdown runs.
    for (int pass = 0; pass < 5; ++pass) emulator.update_sound();
    EXPECT_EQ(emulator.sound_start_delay, 50);
    EXPECT_EQ(sound().output_rate, 1);
    EXPECT_EQ(emulator.sound_output->playing, 0);
}

TEST_F(SystemEmulatorTest, StopSoundSilencesTheOutputAndTheFirstSixteenTracks) {
    SystemEmulator& emulator = start(0);
    emulator.sound_start_delay = 0;
    emulator.update_sound();
    ASSERT_EQ(emulator.sound_output->playing, 1);
    play_on_tracks(sound());
    emulator.stop_sound();
    EXPECT_EQ(emulator.sound_output->playing, 0);
    EXPECT_EQ(songs_of_tracks(sound()), (std::vector<int>{0, 0, 3}));
    // The word that play_song fills for track 0 is cleared too.
    EXPECT_EQ(sound().word_at(0), 0u);
    // The next feed starts playing again by itself. (Track 16 would play the synthetic set's
    // made-up song data.)
    sound().tracks[16].stop();
    // A single pass is enough, so stop_sound has not restarted the delay.
    emulator.update_sound();
    EXPECT_EQ(emulator.sound_output->playing, 1);
}

TEST_F(SystemEmulatorTest, StopSoundDoesNothingOnceTheOutputIsShutDown) {
    SystemEmulator& emulator = start(0);
    EXPECT_TRUE(emulator.shutdown_sound());
    EXPECT_EQ(emulator.sound_running, 0);
    EXPECT_EQ(emulator.sound_output->secondary_buffer, nullptr);
    play_on_tracks(sound());
    emulator.stop_sound();
    // With the output closed stop_sound leaves even the tracks alone.
    EXPECT_EQ(songs_of_tracks(sound()), (std::vector<int>{3, 3, 3}));
    // Feeding a closed output renders nothing and does not fail.
    emulator.sound_start_delay = 0;
    emulator.update_sound();
    EXPECT_EQ(emulator.sound_output->playing, 0);
}

TEST_F(SystemEmulatorTest, TheSoundOutputOpensAgainWithNewSettings) {
    SystemEmulator& emulator = start(0);
    // The output is closed first and the settings changed before init_sound, which reads them
    // anew.
    emulator.shutdown_sound();
    set("/general/sound/playback_freq", "22050");
    set("/general/sound/enable_sound", "0");
    window.statuses.clear();
    ASSERT_TRUE(emulator.init_sound());
    EXPECT_EQ(window.statuses, std::vector<std::string>{"initializing sound sequencer ..."});
    EXPECT_EQ(emulator.sound_running, 1);
    ASSERT_NE(emulator.sound_output->secondary_buffer, nullptr);
    EXPECT_EQ(emulator.sound_output->sample_rate, 22050);
    EXPECT_EQ(emulator.sound_output->playing, 0);
    EXPECT_EQ(emulator.sound_enabled, 0);
}

TEST_F(SystemEmulatorTest, AFailedReopenLeavesTheOutputClosed) {
    SystemEmulator& emulator = start(0);
    emulator.shutdown_sound();
    set("/general/sound/buffer_size", "0");
    // init_sound reports failure by returning false, whereas the same setting makes the
    // constructor throw.
    EXPECT_FALSE(emulator.init_sound());
    EXPECT_EQ(emulator.sound_running, 0);
    // No expectation follows: the call only has to return with no output open.
    emulator.stop_sound();
}

TEST_F(SystemEmulatorTest, PlaySongStartsTheSongOnTrackZeroWhileTheSoundRuns) {
    SystemEmulator& emulator = start(0);
    sound().tracks[0].play_song(3);
    emulator.play_song(7);
    EXPECT_EQ(sound().tracks[0].song, 7);
    // 0x4007 is the song number 7 with 0x4000 added.
    EXPECT_EQ(sound().word_at(0), 0x4007u);

    emulator.shutdown_sound();
    emulator.play_song(9);
    // Song 9 was ignored because the output is closed, so 7 remains.
    EXPECT_EQ(sound().tracks[0].song, 7);
}

TEST_F(SystemEmulatorTest, TheSoundIsStillFedWhilePaused) {
    SystemEmulator& emulator = start(0);
    emulator.pause_countdown = -1;
    emulator.sound_start_delay = 0;
    // A frame is run in the paused state first, to show that this does not hold up the feed after
    // it.
    emulator.run_frame();
    emulator.update_sound();
    EXPECT_EQ(emulator.sound_output->playing, 1);
}

}  // namespace
