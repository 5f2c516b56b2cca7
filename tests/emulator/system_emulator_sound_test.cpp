/*
 * These tests drive the emulator's sound path from the settings, through opening the output, to
 * the feed that update_sound gives it. Each test starts an emulator with start(0) and reads the
 * result from the sound device's tracks and from the state of sound_output. A feed shows in two
 * places: output_rate takes the output's rate, and playing turns to 1. Settings have to be in
 * place before start or init_sound, and a reopen is a shutdown_sound followed by init_sound. A
 * missing audio device is simulated through SDL's driver variable.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "sound/direct_sound_output.h"
#include "tests/emulator/system_emulator_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sound_output.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

// The songs of tracks 0, 15 and 16, as `stop_sound` leaves them.
std::vector<int> songs_of_tracks(const SoundDevice& sound) {
    // Tracks 0 and 15 are the two ends of the range that a stop clears, and 16 is the first track
    // beyond it.
    return {sound.tracks[0].song, sound.tracks[15].song, sound.tracks[16].song};
}

// Song 3 is nonzero, so a track that was stopped (song 0) can be told from one left alone.
void play_on_tracks(SoundDevice& sound) {
    for (const int track : {0, 15, 16}) sound.tracks[static_cast<std::size_t>(track)].play_song(3);
}

TEST_F(SystemEmulatorTest, TheFirstAudioIsFedOnTheFourthPassAfterAStop) {
    SystemEmulator& emulator = start(0);
    // The 1 is a marker: a feed overwrites it with the real rate, so reading 1 later proves that
    // nothing was fed.
    sound().output_rate = 1;
    std::vector<int> delays;
    for (int pass = 0; pass < 3; ++pass) {
        emulator.update_sound();
        delays.push_back(emulator.sound_start_delay);
    }
    // The delay starts at 50 and loses 17 a pass: 33, 16, then 0 rather than -1. The pass that
    // reaches zero does not feed yet.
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
    for (int pass = 0; pass < 5; ++pass) emulator.update_sound();
    // The countdown has not moved either, so disabled sound is turned away before the delay is
    // counted.
    EXPECT_EQ(emulator.sound_start_delay, 50);
    EXPECT_EQ(sound().output_rate, 1);
    EXPECT_EQ(emulator.sound_output->playing, 0);
}

TEST_F(SystemEmulatorTest, StopSoundSilencesTheOutputAndTheFirstSixteenTracks) {
    SystemEmulator& emulator = start(0);
    // A zero delay skips the three waiting passes, so the very next update feeds.
    emulator.sound_start_delay = 0;
    emulator.update_sound();
    ASSERT_EQ(emulator.sound_output->playing, 1);
    play_on_tracks(sound());
    emulator.stop_sound();
    EXPECT_EQ(emulator.sound_output->playing, 0);
    EXPECT_EQ(songs_of_tracks(sound()), (std::vector<int>{0, 0, 3}));
    // Word 0 is where play_song leaves its request (0x4007 for song 7), and the stop clears it
    // too.
    EXPECT_EQ(sound().word_at(0), 0u);
    // The next feed starts playing again by itself. (Track 16 would play the synthetic set's
    // made-up song data.)
    sound().tracks[16].stop();
    // One pass is enough, so stop_sound does not put the start delay back to 50.
    emulator.update_sound();
    EXPECT_EQ(emulator.sound_output->playing, 1);
}

TEST_F(SystemEmulatorTest, StopSoundDoesNothingOnceTheOutputIsShutDown) {
    SystemEmulator& emulator = start(0);
    EXPECT_TRUE(emulator.shutdown_sound());
    EXPECT_EQ(emulator.sound_running, 0);
    EXPECT_EQ(emulator.sound_output->secondary_buffer, nullptr);
    // The tracks are loaded after the shutdown, so song 3 surviving on all three shows that
    // stop_sound gave up before touching any track.
    play_on_tracks(sound());
    emulator.stop_sound();
    EXPECT_EQ(songs_of_tracks(sound()), (std::vector<int>{3, 3, 3}));
    // Feeding a closed output renders nothing and does not fail.
    emulator.sound_start_delay = 0;
    emulator.update_sound();
    EXPECT_EQ(emulator.sound_output->playing, 0);
}

TEST_F(SystemEmulatorTest, TheSoundOutputOpensAgainWithNewSettings) {
    SystemEmulator& emulator = start(0);
    emulator.shutdown_sound();
    set("/general/sound/playback_freq", "22050");
    // Drops earlier messages, so the comparison sees only what init_sound reports.
    window.statuses.clear();
    ASSERT_TRUE(emulator.init_sound());
    EXPECT_EQ(window.statuses, std::vector<std::string>{"initializing sound sequencer ..."});
    EXPECT_EQ(emulator.sound_running, 1);
    ASSERT_NE(emulator.sound_output->secondary_buffer, nullptr);
    EXPECT_EQ(emulator.sound_output->sample_rate, 22050);
    // Opening does not start playback; that waits for the first feed.
    EXPECT_EQ(emulator.sound_output->playing, 0);
    EXPECT_EQ(emulator.sound_enabled, 1);
}

TEST_F(SystemEmulatorTest, AFailedReopenLeavesTheOutputClosed) {
    SystemEmulator& emulator = start(0);
    emulator.shutdown_sound();
    // Set only after start has opened the output normally, so it is the reopening that meets the
    // missing driver.
    const ScopedEnvironment driver("SDL_AUDIODRIVER", missing_audio_driver);
    EXPECT_FALSE(emulator.init_sound());
    EXPECT_EQ(emulator.sound_running, 0);
    // There is no value to check here: the call must simply survive a failed open.
    emulator.stop_sound();
}

// A machine without an audio device, as SDL sees it.
class NoAudioDeviceTest : public SystemEmulatorTest {
protected:
    // As a member it is set before the test body runs, and so before start opens any audio.
    const ScopedEnvironment driver{"SDL_AUDIODRIVER", missing_audio_driver};
};

TEST_F(NoAudioDeviceTest, WithSoundOffTheGameRunsSilentWithoutAnOutput) {
    set("/general/sound/enable_sound", "0");
    SystemEmulator& emulator = start(0);
    EXPECT_EQ(emulator.sound_enabled, 0);
    EXPECT_EQ(emulator.sound_running, 0);
    EXPECT_EQ(emulator.sound_output->secondary_buffer, nullptr);
    // SDL_WasInit returns the subsystems that are up, so zero means audio was not even tried.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // The Sound Test's Play and Stop, and the feed, do nothing while no output is open.
    emulator.play_song(7);
    EXPECT_EQ(sound().tracks[0].song, 0);
    emulator.stop_sound();
    // With the delay at zero, the countdown cannot be what keeps the output from playing.
    emulator.sound_start_delay = 0;
    pass();
    EXPECT_EQ(emulator.sound_output->playing, 0);
}

TEST_F(NoAudioDeviceTest, WithSoundOnTheStartFails) {
    try {
        start(0);
        // Reached only if start returns, which would otherwise let the test pass without any
        // check.
        ADD_FAILURE() << "the game started";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "Sound initializing failed");
    }
}

TEST_F(SystemEmulatorTest, SoundTurnedOnAgainOpensTheOutput) {
    set("/general/sound/enable_sound", "0");
    SystemEmulator& emulator = start(0);
    ASSERT_EQ(emulator.sound_output->secondary_buffer, nullptr);
    set("/general/sound/enable_sound", "1");
    emulator.shutdown_sound();
    ASSERT_TRUE(emulator.init_sound());
    EXPECT_EQ(emulator.sound_enabled, 1);
    EXPECT_EQ(emulator.sound_running, 1);
    EXPECT_NE(emulator.sound_output->secondary_buffer, nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // And off again closes it.
    set("/general/sound/enable_sound", "0");
    emulator.shutdown_sound();
    // With sound off, having no output counts as success, unlike a missing device with sound on.
    ASSERT_TRUE(emulator.init_sound());
    EXPECT_EQ(emulator.sound_output->secondary_buffer, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The first fill of a fresh start with a volume set, of a song that plays all along.
class VolumeTest : public SystemEmulatorTest {
protected:
    // The ROM data goes in before the reset and the song starts after it. Zeroing the delay then
    // makes the single update the first fill.
    std::vector<int16_t> first_fill(const char* volume) {
        set("/general/sound/volume", volume);
        SystemEmulator& running = start(0);
        SoundDevice& device = sound();
        device.data_rom = data;
        device.wave_rom = rom.wave_rom();
        device.reset();
        running.play_song(0);
        running.sound_start_delay = 0;
        running.update_sound();
        std::vector<int16_t> samples;
        append_locked_samples(*running.sound_output, samples);
        // Ends this emulator so the next call can start one with another volume; the samples have
        // been copied out by now.
        emulator.reset();
        return samples;
    }

    // Must stay declared before data, which is built from it: members are initialized in
    // declaration order.
    const SyntheticSoundRom rom = endless_song_rom();
    const std::vector<uint8_t> data = rom.data_rom();
};

TEST_F(VolumeTest, IsAFinalGainOnEverySampleHeldToZeroToOne) {
    const std::vector<int16_t> full = first_fill("1.000000");
    ASSERT_EQ(full.size(), 8820u * 2);
    // Guards the comparisons below: a silent fill would match at every gain.
    ASSERT_GT(std::ranges::count_if(full, [](int16_t sample) { return sample != 0; }), 1000);
    struct Case {
        const char* volume;
        int gain;  // of 65536
    };
    // 0.5 of 65536 is 32768. The value 4 is held to full gain, -1 to silence, and text that is no
    // number counts as zero.
    for (const Case c : {Case{"0.500000", 32768}, Case{"0.250000", 16384}, Case{"0.000000", 0}, Case{"4", 65536},
                         Case{"-1", 0}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.volume);
        const std::vector<int16_t> scaled = first_fill(c.volume);
        ASSERT_EQ(scaled.size(), full.size());
        std::vector<int16_t> expected;
        // The shift rounds down, also below zero: -3 at gain 32768 is -98304, which gives -2 and
        // not -1. Even -32768 * 65536 still fits a 32-bit int.
        for (const int16_t sample : full) expected.push_back(static_cast<int16_t>((sample * c.gain) >> 16));
        EXPECT_EQ(scaled, expected);
    }
}

TEST_F(SystemEmulatorTest, PlaySongStartsTheSongOnTrackZeroWhileTheSoundRuns) {
    SystemEmulator& emulator = start(0);
    sound().tracks[0].play_song(3);
    emulator.play_song(7);
    EXPECT_EQ(sound().tracks[0].song, 7);
    // The song number with bit 0x4000 set: 7 becomes 0x4007.
    EXPECT_EQ(sound().word_at(0), 0x4007u);

    emulator.shutdown_sound();
    emulator.play_song(9);
    // The request for song 9 is dropped once the output is closed, and the shutdown itself leaves
    // the track's song alone.
    EXPECT_EQ(sound().tracks[0].song, 7);
}

TEST_F(SystemEmulatorTest, TheSoundIsStillFedWhilePaused) {
    SystemEmulator& emulator = start(0);
    emulator.pause_countdown = -1;
    emulator.sound_start_delay = 0;
    // The paused frame runs first, so anything the pause does to the sound has happened before the
    // feed.
    emulator.run_frame();
    emulator.update_sound();
    EXPECT_EQ(emulator.sound_output->playing, 1);
}

}  // namespace
