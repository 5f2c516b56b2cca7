#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "sound/sequencer_interpreter.h"
#include "sound/sequencer_tables.h"
#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

// Song data and the game's writes are outside input: each case here would crash, hang or
// overrun a buffer (in the sanitizer build) if the sequencer trusted them.

namespace {

constexpr uint8_t ch0 = SongWriter::channel_0;

class SequencerFault : public testing::Test {
protected:
    void start() {
        rom.set_song(0, song);
        rig = std::make_unique<SoundDeviceRig>(rom);
        rig->play(0, 0);
    }
    SequencerChannel& ch(int c) { return rig->channel(0, c); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) rig->tick(0);
    }

    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    std::unique_ptr<SoundDeviceRig> rig;
};

TEST_F(SequencerFault, VoiceNumbersFromThirtyTwoUpAreNoVoice) {
    for (uint8_t v : {uint8_t{32}, uint8_t{100}, uint8_t{127}, uint8_t{128}, uint8_t{200}}) {
        song = rom.new_song();
        song.voice(ch0, {v}).sample(ch0, {0}).durations({10}).note(ch0, {60}).ret();
        start();
        tick();
        EXPECT_EQ(ch(0).voice, -1) << int{v};
        EXPECT_FALSE(ch(0).claim_voice());
        EXPECT_TRUE(std::ranges::none_of(rig->device().voice_owners, [](auto* owner) { return owner != nullptr; }));
        rig->device().set_channels_volume(3, v);  // finds no channel, touches nothing
    }
}

TEST_F(SequencerFault, PitchSumAtTheTopOfTheTableStaysInsideIt) {
    const int sample =
        rom.add_sample({.coarse_base = 0x40, .flags = 0x02, .start = 0x1000, .end = 0x103F, .loop = 0x1000});
    song.voice(ch0, {0}).sample(ch0, {static_cast<uint8_t>(sample)}).durations({10}).note(ch0, {63}).ret();
    start();
    tick();
    // 0x40 x 256 + 63 x 256 = 0x7F00: semitone 127, played from entry 126.
    EXPECT_EQ(ch(0).pitch, pitch_table[126]);
    ch(0).set_pitch_direct(0xFFFF, 0xFF);
    EXPECT_GE(ch(0).pitch, pitch_table[0]);
}

TEST_F(SequencerFault, ReadsAtTheEndOfTheRomWrapToItsStart) {
    song.durations({10}).wait().ret();
    start();
    // A jump in the last bytes: the third byte of its address is the ROM's first byte.
    rig->data[0x7FFFD] = 0x10;
    rig->data[0x7FFFE] = 0x00;
    rig->data[0x7FFFF] = 0x03;
    rig->data[0] = 0x02;
    ch(1).pc = 0x7FFFD;
    interpret_command(ch(1));
    EXPECT_EQ(ch(1).pc, 0x020300u);
    // The same for a 3-byte value read at the last byte, and for addresses past the image.
    EXPECT_EQ(ch(1).read_data(0x7FFFF, 3), 0x000003u | rig->data[1] << 16 | 0x02 << 8);
    EXPECT_EQ(ch(1).read_data(0xFFFFFF, 1), 0x03u);
}

TEST(SequencerFaultRom, AShortDataRomReadsAsZeroPastItsEnd) {
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    song.durations({1}).jump(0x2FFFE);
    rom.add_song(song);
    SoundDeviceRig rig(rom);
    rig.data.resize(0x30000);
    rig.device().data_rom = rig.data;
    rig.device().reset();
    rig.play(0, 0);
    // The stream runs into zeros (1-byte commands that do nothing) and never waits.
    rig.render(2);
    EXPECT_FALSE(rig.track(0).any_channel_running());
}

TEST_F(SequencerFault, TextWithoutAnEndStopsAtTheEndOfTheSoundRam) {
    song.durations({10}).wait().ret();
    start();
    rig->data[0x40000] = 0x17;
    std::fill(rig->data.begin() + 0x40001, rig->data.end(), 'A');
    const auto byte = [&](uint32_t offset) { return rig->device().read(SoundDevice::ram_base + offset, 1); };
    // The string would run to the ROM's end and on round it: it ends with the sound RAM.
    constexpr uint32_t after = 0x40000 + 1 + (0x7000 - 0x300);
    // Run by hand with more work left than a tick has, so that the sound RAM is the bound.
    ch(5).work_left = ch(0).work_left = 0x10000;
    ch(5).pc = 0x40000;
    interpret_command(ch(5));
    EXPECT_EQ(ch(5).pc, after);
    EXPECT_EQ(byte(0x6FFF), 0u);  // only channel 0 writes
    ch(0).pc = 0x40000;
    interpret_command(ch(0));
    EXPECT_EQ(ch(0).pc, after);
    EXPECT_EQ(byte(0x300), uint32_t{'A'});
    EXPECT_EQ(byte(0x6FFE), uint32_t{'A'});
    EXPECT_EQ(byte(0x6FFF), uint32_t{'A'});
}

TEST_F(SequencerFault, DelayBeforeAnyTempoHasNoLength) {
    song.durations({10}).parameter(0x40, 8, {200}).wait().ret();
    start();
    tick();
    EXPECT_EQ(ch(1).delay, 0);
    EXPECT_EQ(ch(1).wait, ch(0).wait);
}

TEST(SequencerFaultRate, ZeroOrNegativeOutputRateRendersNothing) {
    SyntheticSoundRom rom;
    SoundDeviceRig rig(rom);
    for (int rate : {0, -48000}) {
        rig.device().output_rate = rate;
        EXPECT_EQ(rig.device().render(rig.output), 0.0f);
        EXPECT_FALSE(rig.output->playing);
    }
}

TEST_F(SequencerFault, DurationListLongerThanTheTableKeepsEightAndWrapsInside) {
    song.raw({0x0C, 255});
    for (int i = 0; i < 255; ++i) song.raw({static_cast<uint8_t>(i + 1)});
    const uint32_t after = song.here();
    for (int i = 0; i < 9; ++i) song.wait();
    song.ret();
    start();
    interpret_command(ch(0));
    EXPECT_EQ(ch(0).pc, after);
    const DurationTable expected{{1, 2, 3, 4, 5, 6, 7, 8}, 0};
    EXPECT_EQ(ch(0).duration.entries, expected.entries);
    ch(0).wait = 0;
    for (int i = 0; i < 9; ++i) interpret_command(ch(0));
    EXPECT_EQ(ch(0).wait, 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 1);  // the ninth step is the first entry again
}

TEST_F(SequencerFault, CallsDeeperThanTheStackAndLoopsBeyondTheTableAreDropped) {
    song.durations({1});
    const uint32_t recursive = song.here();
    song.call(recursive).ret();
    start();
    tick();
    EXPECT_LE(ch(0).depth, SequencerChannel::call_depth);
    EXPECT_FALSE(rig->track(0).any_channel_running());  // the returns ran out and ended the song

    song = rom.new_song();
    song.durations({1});
    const uint32_t top = song.here();
    for (int i = 0; i < 40; ++i) song.loop_skip(255, 0x7000);
    song.wait().jump(top);
    start();
    tick(20);
    EXPECT_TRUE(std::ranges::none_of(ch(0).loops, [](const auto& entry) { return entry.address == 0; }));
    EXPECT_TRUE(rig->track(0).any_channel_running());
}

TEST_F(SequencerFault, StreamThatNeverWaitsEndsItsTickAndItsSong) {
    const uint32_t self = song.here();
    song.jump(self);
    start();
    tick();
    EXPECT_FALSE(rig->track(0).any_channel_running());

    song = rom.new_song();
    song.voice(ch0, {0}).sample(ch0, {0}).durations({0});
    const uint32_t top = song.here();
    song.note(ch0, {60}).jump(top);
    start();
    rig->render(3);
    EXPECT_FALSE(rig->track(0).any_channel_running());
    EXPECT_EQ(rig->command_word(0), 0);
}

TEST_F(SequencerFault, TrackThatIsItsOwnChildStopsOnce) {
    song.durations({10}).child(1, 0).wait().ret();
    rom.set_song(0, song);
    rig = std::make_unique<SoundDeviceRig>(rom);
    rig->play(1, 0);
    rig->tick(1);  // restarts itself within the tick until the tick's work runs out
    EXPECT_FALSE(rig->track(1).any_channel_running());
    EXPECT_TRUE(rig->track(1).children.none());

    // A cycle of children, built by hand: stop and fade each reach every track once.
    SongWriter endless = rom.new_song();
    endless.durations({10});
    endless.wait().jump(endless.base + 3);
    rom.set_song(1, endless);
    rig = std::make_unique<SoundDeviceRig>(rom);
    for (int t : {1, 2, 3}) rig->play(t, 1);
    rig->track(1).children.set(2);
    rig->track(2).children.set(3);
    rig->track(3).children.set(1);
    rig->track(3).children.set(3);
    rig->track(1).start_fade(2.0f);
    for (int t : {1, 2, 3}) EXPECT_TRUE(rig->track(t).fading) << t;
    rig->track(2).stop();
    for (int t : {1, 2, 3}) EXPECT_FALSE(rig->track(t).any_channel_running()) << t;
}

TEST_F(SequencerFault, ChildIndexOfThirtyTwoStopsTheEmulation) {
    song.durations({10}).child(32, 0).wait().ret();
    start();
    try {
        tick();
        FAIL() << "no error";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "invalid bitset<N> position");
    }
    EXPECT_TRUE(rig->track(0).children.none());
}

TEST_F(SequencerFault, FollowAboveEightFollowsNoChannel) {
    for (uint8_t follow : {uint8_t{9}, uint8_t{200}, uint8_t{255}}) {
        song = rom.new_song();
        song.voice(0x40, {1}).sample(0x40, {0}).durations({10}).parameter(0x40, 20, {follow});
        song.note(SongWriter::all_channels, {60, 61, 62, 63, 64, 65, 66, 67}).ret();
        start();
        tick();
        EXPECT_EQ(ch(1).follow, follow);
        EXPECT_EQ(ch(1).key_state, 0) << int{follow};
        EXPECT_EQ(ch(0).target_pitch, 60 * 256);
    }
}

// How much one tick may do. Song 0 runs a piece n times in each tick, on a track of its own,
// and waits for the next: a piece that does much but within reason goes on tick after tick, one
// that would hold the sound up ends its song within the tick, its work cut where the tick's is.
TEST(SequencerFaultWork, ATickThatDoesTooMuchEndsItsSongAndOneWithinReasonGoesOn) {
    constexpr uint32_t piece_area = 0x40000;
    using Writer = void (*)(SongWriter& piece, SyntheticSoundRom& rom, int n);
    using Cut = bool (*)(SoundDeviceRig& rig);
    struct Case {
        const char* name;
        Writer write;
        int within, beyond;
        // What shows that the work of the piece that does too much stopped with the tick's.
        Cut cut;
    };
    const Case cases[] = {
        {"commands that do nothing",
         [](SongWriter& p, SyntheticSoundRom&, int n) {
             for (int i = 0; i < n; ++i) p.raw({0x00});
         },
         300, 4000, nullptr},
        {"a text", [](SongWriter& p, SyntheticSoundRom&, int n) { p.text(std::string(n, 'A')); }, 2000, 20000,
         [](SoundDeviceRig& rig) {
             const uint32_t past = SoundDevice::ram_base + 0x300 + SequencerChannel::work_per_tick;
             return rig.device().read(past, 1) == 0 && rig.device().read(past - 0x200, 1) == 'A';
         }},
        // A note, and a rest whose release looks for the sustain point n bytes on.
        {"a release",
         [](SongWriter& p, SyntheticSoundRom& rom, int n) {
             std::vector<uint8_t> envelope = {127, 0};
             envelope.resize(static_cast<size_t>(n) + 1, 0x10);
             envelope.insert(envelope.end(), {0xFE, 64, 0x80, 0xFF});
             p.shared_parameter(ch0, 6, static_cast<uint8_t>(rom.add_envelope(envelope)));
             p.durations({0}).note(ch0, {60}).note(ch0, {127});
         },
         2000, 20000,
         // The envelope ended where the search did, short of the segment after its sustain point.
         [](SoundDeviceRig& rig) { return !rig.channel(0, 0).envelope.current.has_value(); }},
        {"child songs",
         [](SongWriter& p, SyntheticSoundRom&, int n) {
             for (int i = 0; i < n; ++i) p.child(static_cast<uint8_t>(1 + i % 31), 1);
         },
         31, 100, nullptr},
        // All 32 loops open, then loop commands that find neither their loop nor a free entry.
        {"searches of the loop table",
         [](SongWriter& p, SyntheticSoundRom&, int n) {
             for (int i = 0; i < SequencerChannel::loop_count + n; ++i) p.loop_skip(255, 0x7000);
         },
         40, 400, nullptr},
    };
    for (const Case& c : cases) {
        for (const int n : {c.within, c.beyond}) {
            SCOPED_TRACE(std::string(c.name) + " x " + std::to_string(n));
            SyntheticSoundRom rom;
            SongWriter song = rom.new_song();
            song.jump(piece_area);
            rom.set_song(0, song);
            SongWriter waiting = rom.new_song();
            waiting.durations({100}).wait().ret();
            rom.set_song(1, waiting);
            SongWriter piece(piece_area);
            c.write(piece, rom, n);
            piece.durations({2}).wait();
            const uint32_t after = piece.here();
            piece.jump(piece_area);
            SoundDeviceRig rig(rom);
            std::ranges::copy(piece.bytes(), rig.data.begin() + piece_area);
            rig.play(0, 0);
            for (int tick = 0; tick < 2; ++tick) {
                rig.tick(0);
                if (n == c.beyond) break;
                EXPECT_TRUE(rig.track(0).any_channel_running()) << tick;
                EXPECT_EQ(rig.channel(0, 0).pc, after) << tick;
                EXPECT_EQ(rig.channel(0, 7).pc, after) << tick;
            }
            if (n == c.beyond) {
                EXPECT_FALSE(rig.track(0).any_channel_running());
                if (c.cut) {
                    EXPECT_TRUE(c.cut(rig));
                }
            }
        }
    }
}

TEST(SequencerFaultOutput, LoudMixesSaturateInsteadOfWrapping) {
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    // Eight channels on eight voices, all at full level.
    song.voice(0xFF, {0, 1, 2, 3, 4, 5, 6, 7}).sample(0xFF, {0, 0, 0, 0, 0, 0, 0, 0}).durations({200});
    song.note(0xFF, {60, 60, 60, 60, 60, 60, 60, 60}).ret();
    rom.add_song(song);
    SoundDeviceRig rig(rom);
    rig.play(0, 0);
    rig.render(2);
    // A master volume from the board's I/O word can be far above unity: 2^20 x the mix passes 32 bits.
    rig.device().mixer.volume_left = 1 << 20;
    rig.device().mixer.volume_right = -(1 << 20);
    const std::vector<int16_t> samples = rig.render(2);
    int highest = 0;
    int lowest = 0;
    for (size_t i = 0; i < samples.size(); i += 2) {
        highest = std::max<int>(highest, samples[i]);
        lowest = std::min<int>(lowest, samples[i]);
        // Right is the left side negated, clamped: never wrapped to the other sign.
        if (samples[i] > 0) {
            EXPECT_LE(samples[i + 1], 0) << i;
        } else if (samples[i] < 0) {
            EXPECT_GE(samples[i + 1], 0) << i;
        }
    }
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(lowest, -32768);
}

}  // namespace
