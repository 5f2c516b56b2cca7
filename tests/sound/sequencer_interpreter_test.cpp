/*
 * Checks the sequencer's command interpreter by writing short songs byte by byte, playing them on
 * track 0 of a simulated sound device and comparing channel, track, voice and sound RAM state with
 * values worked out by hand. In the fixture a test fills `song`, calls start() to place it in the
 * ROM and build a fresh rig, then lets ticks drive the channels or runs single commands itself.
 * All eight channels read the same stream: a channel whose bit is missing from a command's mask
 * still has to step over the same bytes, so several tests compare pc across channels. Tests that
 * loop over cases write a new song and call start() again, so no channel state carries over. The
 * two tests outside the fixture build a rig of their own for each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sound/sequencer_interpreter.h"
#include "sound/sequencer_tables.h"
#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

// Channel masks count down from the top bit: 0x80 addresses channel 0, 0x40 channel 1, 0xA0
// channels 0 and 2, and 0xE0 channels 0 to 2.
constexpr uint8_t ch0 = SongWriter::channel_0;
constexpr uint8_t all = SongWriter::all_channels;

// Command 30: variables[x] op= y.
SongWriter& variable(SongWriter& song, uint8_t op, uint8_t x, uint8_t y) { return song.raw({0x1E, op, x, y}); }

// Appends a 24-bit address, low byte first: 0x012345 goes out as 45 23 01. It returns the song, so
// in a nested call the inner address is written before the outer one.
SongWriter& address(SongWriter& song, uint32_t target) {
    const auto byte = [&](int shift) { return static_cast<uint8_t>(target >> shift); };
    return song.raw({byte(0), byte(8), byte(16)});
}

// Song 0 on track 0, written by the test into `song` before start().
class Interpreter : public testing::Test {
protected:
    // Call this after the song and the ROM tables are complete, and before ch(), tick() or run(),
    // which all go through the rig made here. Calling it again replaces the rig, and with it every
    // channel reference taken earlier.
    void start() {
        rom.set_song(0, song);
        rig = std::make_unique<SoundDeviceRig>(rom);
        rig->play(0, 0);
    }
    SequencerChannel& ch(int c) { return rig->channel(0, c); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) rig->tick(0);
    }
    // Runs the next n commands of channel c by hand.
    void run(int c, int n = 1) {
        // No tick passes here, so waits are not counted down and do not hold back the next
        // command. That lets a test add up several waits or stop between two commands.
        for (int i = 0; i < n; ++i) interpret_command(ch(c));
    }

    // The ROM has to be declared before `song`, whose initializer calls rom.new_song(); members
    // are initialized in declaration order.
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    std::unique_ptr<SoundDeviceRig> rig;
};

TEST_F(Interpreter, EachAddressedChannelTakesItsOwnParameterAndAllSkipTheSameBytes) {
    // Two mask bits mean two parameter bytes, handed out in ascending channel order: channel 0
    // takes 11 and channel 2 takes 22.
    song.durations({10}).parameter(0xA0, 2, {11, 22}).wait();
    // Taken between the wait and the return, because the wait is where a channel stops within the
    // first tick.
    const uint32_t after = song.here();
    song.ret();
    start();
    tick();
    EXPECT_EQ(ch(0).note_volume, 11);
    EXPECT_EQ(ch(2).note_volume, 22);
    for (int c : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(ch(c).note_volume, 0) << c;
    for (int c = 0; c < 8; ++c) EXPECT_EQ(ch(c).pc, after) << c;
}

TEST_F(Interpreter, SharedParameterGoesToEveryAddressedChannelInFourBytes) {
    song.durations({10}).shared_parameter(0xA0, 2, 33).wait();
    const uint32_t after = song.here();
    song.ret();
    start();
    tick();
    EXPECT_EQ(ch(0).note_volume, 33);
    EXPECT_EQ(ch(2).note_volume, 33);
    EXPECT_EQ(ch(1).note_volume, 0);
    // Channel 5 is not addressed, yet it must count the single shared byte just as the addressed
    // channels do, or it would read the rest of the song out of step.
    EXPECT_EQ(ch(5).pc, after);
}

TEST_F(Interpreter, WaitsTakeTheDurationsInTurn) {
    // The 255 marks the end of the list and is not a duration. wait(3) takes one entry three times
    // over, not three entries.
    song.durations({12, 6, 255}).wait().wait().wait().durations({12, 6, 255}).wait(3);
    start();
    run(0);
    // Clears whatever wait the channel had at the start, so the sums below hold only what the wait
    // commands add: 12, then 12 + 6 = 18, then 18 + 12 = 30.
    ch(0).wait = 0;
    run(0);
    EXPECT_EQ(ch(0).wait, 12);
    run(0);
    EXPECT_EQ(ch(0).wait, 18);
    run(0);
    EXPECT_EQ(ch(0).wait, 30);  // back to the first entry at the end mark
    // Runs the second durations command and wait(3). The 36 is 3 x 12, which shows that a new list
    // starts again at its first entry; going on from the old place would take the 6 and add 18.
    run(0, 2);
    EXPECT_EQ(ch(0).wait, 30 + 36);
}

TEST_F(Interpreter, GateReleasesTheNoteAfterItsShareOfTheDuration) {
    for (uint8_t ratio : {uint8_t{6}, uint8_t{0}}) {
        song = rom.new_song();
        // The ratio after the sample: a new sample clears it.
        song.voice(ch0, {0}).sample(ch0, {0}).parameter(ch0, 9, {ratio}).durations({12}).note(ch0, {60}).ret();
        start();
        // The note starts in the first tick. With ratio 6 and a duration of 12 the key is still
        // down after six ticks and up after the seventh; with ratio 0 no gate runs and the key
        // stays down.
        tick(6);
        EXPECT_EQ(ch(0).key_state, 1) << int{ratio};
        tick();
        EXPECT_EQ(ch(0).key_state, ratio ? 0 : 1) << int{ratio};
        EXPECT_EQ(ch(0).envelope.key_on, ratio ? 0 : 1) << int{ratio};
    }
}

TEST_F(Interpreter, LoopBackRunsItsBodyCountPlusOneTimes) {
    song.durations({10});
    const uint32_t body = song.here();
    // One pass on the way in and three jumps back make the 4 expected in variables[0].
    variable(song, 33, 0, 1).loop_back(3, body);
    // The call before the dot is evaluated before the arguments, so here() is already past the
    // four-byte variable command and here() - 4 is that command's own address.
    variable(song, 33, 1, 1).loop_back(0, song.here() - 4).wait().ret();
    start();
    tick();
    EXPECT_EQ(ch(0).variables[0], 4);
    EXPECT_EQ(ch(0).variables[1], 2);  // a count of 0 runs it twice
    // A count of 255 marks a loop entry as free, so both finished loops must have given theirs
    // back.
    for (const SequencerChannel::LoopEntry& entry : ch(0).loops) EXPECT_EQ(entry.count, 255);
}

TEST_F(Interpreter, LoopSkipJumpsOnTheThirdPassWithCountTwo) {
    song.durations({10});
    const uint32_t body = song.here();
    variable(song, 33, 0, 1);
    // The way out lies past two commands: loop_skip with 5 bytes (command, count, address) and
    // jump with 4 (command, address). It lands on the wait. Changing what stands between them
    // means changing this sum.
    const uint32_t out = song.here() + 5 + 4;
    song.loop_skip(2, out).jump(body).wait().ret();
    start();
    tick();
    // Passes one and two fall through to the jump back; the third adds 1 once more before
    // loop_skip leaves, hence 3.
    EXPECT_EQ(ch(0).variables[0], 3);
}

TEST_F(Interpreter, BranchesOnAVariableBelowAValueAndOnTheLastResult) {
    struct Case {
        uint8_t value, bound;
        bool taken;
    };
    for (const Case& c : {Case{3, 4, true}, Case{4, 4, false}}) {
        song = rom.new_song();
        song.durations({10});
        variable(song, 32, 5, c.value);
        // The branch command is 10 bytes long, a 4-byte header and two 3-byte addresses, so the
        // code for the taken case starts right behind it.
        const uint32_t taken = song.here() + 10;
        // Each arm is a 4-byte variable command and a 1-byte wait. The wait ends the tick before
        // the first arm can run on into the second, so just one of the two variables gets set.
        const uint32_t otherwise = taken + 5;
        address(address(song.raw({0x1F, 0x25, 5, c.bound}), taken), otherwise);
        variable(song, 32, 1, 1).wait();
        variable(song, 32, 2, 1).wait().ret();
        start();
        tick();
        EXPECT_EQ(ch(0).variables[1], c.taken ? 1 : 0) << int{c.value};
        EXPECT_EQ(ch(0).variables[2], c.taken ? 0 : 1) << int{c.value};
    }
    // Condition 8 tests the last result: here the 0 of var[3] &= 0.
    song = rom.new_song();
    song.durations({10});
    variable(song, 39, 3, 0);
    const uint32_t taken = song.here() + 10;
    // The two zero bytes fill the 4-byte header, which keeps the addresses where condition 0x25
    // has them. A last result of 0 selects the second address.
    address(address(song.raw({0x1F, 8, 0, 0}), taken), taken + 5);
    variable(song, 32, 1, 1).wait();
    variable(song, 32, 2, 1).wait().ret();
    start();
    tick();
    EXPECT_EQ(ch(0).variables[1], 0);
    EXPECT_EQ(ch(0).variables[2], 1);
}

TEST_F(Interpreter, OtherBranchConditionsCountOffTheFirstAddressEveryThirdPass) {
    song.durations({10});
    const uint32_t top = song.here();
    // The branch takes 5 + 3 + 3 = 11 bytes, followed by a 4-byte variable command and a 4-byte
    // jump, so the first address is top + 19. The second address, top + 11, is simply the next
    // command.
    const uint32_t taken = top + 11 + 4 + 4;
    // Condition 0x31 has a 5-byte header, so the addresses start at byte 5.
    address(address(song.raw({0x1F, 0x31, 0, 0, 0}), taken), top + 11);
    variable(song, 33, 0, 1).jump(top);
    variable(song, 33, 1, 1).wait().ret();
    // Checks the hand-made layout before anything runs: the last variable command, wait and return
    // take 4 + 1 + 1 = 6 bytes, so the first of them must begin at `taken`.
    ASSERT_EQ(song.here() - 6, taken);
    start();
    tick();
    EXPECT_EQ(ch(0).variables[0], 2);  // F twice, then T
    EXPECT_EQ(ch(0).variables[1], 1);
}

TEST_F(Interpreter, TextGoesToSoundRamWithItsBytesSwappedByChannelZero) {
    song.durations({10}).text("AB").wait();
    const uint32_t after = song.here();
    song.ret();
    start();
    // Marks a byte the text must leave alone. Swapping puts the byte meant for 0x300 at 0x301 and
    // the one for 0x301 at 0x300; by the same rule the byte meant for 0x302 belongs at 0x303, so
    // the mark at 0x302 has to survive.
    rig->device().write(SoundDevice::ram_base + 0x302, 0xEE, 1);
    tick();
    const auto byte = [&](uint32_t offset) { return rig->device().read(SoundDevice::ram_base + offset, 1); };
    EXPECT_EQ(byte(0x301), 0x41u);
    EXPECT_EQ(byte(0x300), 0x42u);
    EXPECT_EQ(byte(0x303), 0x00u);
    EXPECT_EQ(byte(0x302), 0xEEu);
    // The text is skipped by the other seven channels too, so all of them end up behind the wait.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(ch(c).pc, after) << c;
}

TEST_F(Interpreter, VoiceTwoFiftyFiveIsNoVoiceAndItsNotesAreNotHeard) {
    song.voice(ch0, {255}).sample(ch0, {0}).durations({20}).note(ch0, {72}).ret();
    start();
    tick(3);
    EXPECT_EQ(ch(0).voice, -1);
    EXPECT_EQ(ch(0).key_state, 1);  // the note runs
    // Looks through every voice of the mixer, since a note without a voice must not end up on some
    // other one either.
    for (const PcmVoice& voice : rig->device().mixer.voices) EXPECT_FALSE(voice.active);
}

TEST_F(Interpreter, VariableOperations) {
    struct Case {
        uint8_t op, y;
        uint8_t expected;  // variables[1], which starts at 200; variables[9] is 7
        int length;
    };
    // Operands act on 200 and wrap to a byte: 200 + 100 = 300 gives 44, 200 - 201 gives 255, 200
    // shifted left by 1 is 400 and gives 144, and a shift by 9 leaves 0. Operation 38 is the
    // remainder, 200 mod 7 = 4, and a divisor of 0 leaves the 200. Operations 0 and 1 copy
    // variables[y], here the 7.
    const Case cases[] = {
        {0, 9, 7, 4},     {1, 9, 7, 4},   {32, 5, 5, 4},   {33, 100, 44, 4}, {34, 201, 255, 4},
        {36, 1, 144, 4},  {36, 9, 0, 4},  {38, 7, 4, 4},   {38, 0, 200, 4},  {39, 0x0F, 8, 4},
        {41, 0xF0, 192, 4}, {35, 1, 200, 4}, {0x30, 1, 200, 5}, {0x3F, 1, 200, 5}, {0x40, 1, 200, 4},
    };
    for (const Case& c : cases) {
        song = rom.new_song();
        // Starts an empty song just to get a channel with a valid pc; the command under test is
        // written into the rig's data afterwards.
        start();
        SequencerChannel& channel = ch(0);
        const uint32_t at = channel.pc;
        channel.variables[1] = 200;
        channel.variables[9] = 7;
        // A value that no case produces, so an operation that leaves last_result alone can be told
        // from one that writes it.
        channel.last_result = 77;
        // A second ROM serves only as an encoder: its song yields the bytes of one command, which
        // are then copied to where channel 0 will read next.
        SyntheticSoundRom one;
        SongWriter code = one.new_song();
        variable(code, c.op, 1, c.y);
        std::copy(code.bytes().begin(), code.bytes().end(), rig->data.begin() + at);
        run(0);
        EXPECT_EQ(channel.variables[1], c.expected) << int{c.op};
        // The operations that store a result also record it as last_result, even when the value
        // stays the same, as with 38 and a divisor of 0. The others leave both as they were and
        // only move pc on.
        const bool changes = c.op <= 1 || (c.op >= 32 && c.op <= 41 && c.op != 35 && c.op != 37 && c.op != 40);
        EXPECT_EQ(channel.last_result, changes ? c.expected : 77) << int{c.op};
        EXPECT_EQ(channel.pc, at + c.length) << int{c.op};
    }
}

TEST_F(Interpreter, DelayHoldsBackTheAddressedChannelsOnce) {
    song.tempo(32).durations({10}).parameter(0x40, 8, {10}).wait();
    const uint32_t after = song.here();
    // More waits than the test needs for one step, so channels 0 and 2 still have a song to play
    // while channel 1 is held back.
    song.wait().wait().wait().ret();
    start();
    tick();
    // Channel 1's stream runs 10 x 64 / 32 ticks later, once although all 8 channels ran the
    // command: here channel 0 delayed it before its own turn in the tick.
    EXPECT_EQ(ch(1).delay, 20);
    EXPECT_EQ(ch(2).pc, after);
    EXPECT_EQ(ch(1).pc, song.base);
    // Brings the count to 19 ticks, one short of the delay. The first tick already counted,
    // because channel 1 was delayed before its turn came.
    tick(18);
    EXPECT_EQ(ch(1).pc, song.base);
    tick();
    // In the 20th tick channel 1 runs its stream from the base, delay command included, and still
    // reaches the first wait: the command does not hold it back a second time.
    EXPECT_EQ(ch(1).pc, after);
    EXPECT_EQ(ch(1).delay, 20);
}

TEST_F(Interpreter, FollowingChannelPlaysItsLeadersNotesAndTakesTheLaterParameter) {
    song.voice(0xE0, {0, 1, 2}).sample(0xE0, {0, 0, 0}).durations({10});
    // Each note waits its duration: the notes play at ticks 1, 10, 20 and 30.
    song.parameter(0x40, 20, {1}).note(ch0, {60});
    song.note(0xC0, {61, 62});
    song.parameter(0x40, 20, {3}).note(0xE0, {63, 64, 65});
    song.note(0x80, {66}).ret();
    start();
    tick();
    EXPECT_EQ(ch(1).target_pitch, 60 * 256);
    tick(9);
    // Channel 1 is addressed itself here and so is its leader. Of the two bytes it takes the one
    // further along the list: its own 62, not the 61 of channel 0. In the next note the leader's
    // 65 comes after its own 64.
    EXPECT_EQ(ch(1).target_pitch, 62 * 256);
    EXPECT_EQ(ch(0).target_pitch, 61 * 256);
    tick(10);
    EXPECT_EQ(ch(1).target_pitch, 65 * 256);  // its leader is channel 2, the later one
    tick(10);
    EXPECT_EQ(ch(1).target_pitch, 65 * 256);  // channel 2 not addressed: no note
}

TEST_F(Interpreter, NoteCommandsFromVariablesAndFixedNotes) {
    song.voice(ch0, {0}).sample(ch0, {0}).durations({10});
    variable(song, 32, 7, 64);
    variable(song, 32, 8, 30);
    song.raw({0x21, ch0, 7});                         // note variables[7]
    song.parameter(ch0, 5, {50}).raw({0x22, ch0, 20});  // fixed note 50 at volume 20
    song.raw({0x23, ch0, 8});                         // fixed note at volume variables[8]
    song.raw({0x22, ch0, 255}).ret();                 // volume 255: a rest
    start();
    tick();
    EXPECT_EQ(ch(0).target_pitch, 64 * 256);
    EXPECT_EQ(ch(0).key_state, 1);
    // These note commands wait their duration as well, so the four of them fall at ticks 1, 10, 20
    // and 30.
    tick(9);
    EXPECT_EQ(ch(0).target_pitch, 50 * 256);
    EXPECT_EQ(ch(0).volume, 20);
    tick(10);
    EXPECT_EQ(ch(0).volume, 30);
    EXPECT_EQ(ch(0).note_volume, 30);
    tick(10);
    EXPECT_EQ(ch(0).key_state, 0);
    EXPECT_FALSE(rig->voice(0).active);  // cut at once
    EXPECT_EQ(ch(0).envelope.key_on, 0);
}

TEST_F(Interpreter, RestOfCommandThirtyTwoReleasesAndCutsWithoutAnEnvelope) {
    // No envelope is chosen, so there is no release to fade through and the rest has to stop the
    // voice itself. The byte 200 is played as a rest, not as a pitch.
    song.voice(ch0, {0}).sample(ch0, {0}).durations({10}).note(ch0, {60}).note(ch0, {200}).ret();
    start();
    tick();
    EXPECT_TRUE(rig->voice(0).active);
    tick(9);
    EXPECT_EQ(ch(0).key_state, 0);
    EXPECT_EQ(ch(0).gate, 0);
    EXPECT_FALSE(rig->voice(0).active);
}

TEST_F(Interpreter, SingleDurationOf255ClearsTheActiveFlag) {
    song.single_duration(40).wait();
    const uint32_t second = song.here();
    song.single_duration(255).wait().ret();
    start();
    tick();
    EXPECT_TRUE(rig->track(0).active);
    // The tick that runs the wait also counts one off it, 40 - 1. For the same reason a note that
    // follows a duration of 10 plays at tick 10, not 11.
    EXPECT_EQ(ch(0).wait, 39);
    // Skips the remaining 39 ticks by hand and runs just the second duration command, so the flag
    // is seen to fall through that command and not through the song's end.
    ch(0).wait = 0;
    ch(0).pc = second;
    run(0);
    EXPECT_FALSE(rig->track(0).active);
    EXPECT_EQ(ch(0).duration.entries[0], 255);
}

TEST_F(Interpreter, ChildSongStartsOnAnotherTrackFromChannelZeroUnlessFading) {
    SongWriter child = rom.new_song();
    child.durations({50}).wait().ret();
    rom.set_song(1, child);
    // The first child command runs in tick 1 and the second in tick 10, which leaves room to start
    // the fade between them.
    song.durations({10}).child(5, 1).wait().child(6, 1).wait().ret();
    start();
    tick();
    EXPECT_TRUE(rig->track(5).any_channel_running());
    EXPECT_EQ(rig->track(5).song, 1);
    EXPECT_TRUE(rig->track(0).children[5]);
    EXPECT_EQ(rig->command_word(5), 0x4001);
    rig->track(0).start_fade(4.0f);
    EXPECT_TRUE(rig->track(5).fading);  // children fade with their parent
    tick(10);
    EXPECT_FALSE(rig->track(6).any_channel_running());
    // Stopping the parent stops the children it started and forgets them, so the child on track 5
    // ends although its own song has not.
    rig->track(0).stop();
    EXPECT_FALSE(rig->track(5).any_channel_running());
    EXPECT_TRUE(rig->track(0).children.none());
}

TEST_F(Interpreter, CallsReturnAndAnEmptyStackEndsTheSong) {
    SongWriter sub = rom.new_song();
    variable(sub, 33, 0, 1).ret();
    song.durations({10}).call(sub.base).call(sub.base);
    variable(song, 32, 1, 1).wait().ret();
    // Song 1 is never played as a song; the slot puts the subroutine into the ROM, and the calls
    // reach it by its address.
    rom.set_song(1, sub);
    start();
    tick();
    EXPECT_EQ(ch(0).variables[0], 2);
    EXPECT_EQ(ch(0).variables[1], 1);
    EXPECT_EQ(ch(0).depth, 0);
    // The wait runs out and the return finds the call stack empty, which ends the channels and
    // clears the track's active flag.
    tick(10);
    EXPECT_FALSE(rig->track(0).any_channel_running());
    EXPECT_FALSE(rig->track(0).active);
}

TEST_F(Interpreter, JumpWithTheSharedFlagIsOneByteAndUnknownCommandsAreOneByte) {
    // The variable command behind these bytes is the probe: if the last of them took an argument,
    // it would swallow the start of that command and variables[0] would not become 9.
    song.durations({10}).raw({0x50, 0x01, 0x03, 0x05, 0x0B, 0x0E, 0x0F, 0x15, 0x3F});
    variable(song, 32, 0, 9).wait().ret();
    start();
    tick();
    EXPECT_EQ(ch(0).variables[0], 9);
}

TEST_F(Interpreter, PanOfSixtyFourSilencesOneSide) {
    struct Case {
        uint8_t pan;
        bool left_silent, right_silent;
    };
    // Pan is a signed value stored in a byte, so -64 is written as 192 and compared as int8_t
    // further down. The case with 0 makes sure that neither side is silent in the middle.
    for (const Case& c : {Case{64, true, false}, Case{static_cast<uint8_t>(-64), false, true}, Case{0, false, false}}) {
        song = rom.new_song();
        song.voice(ch0, {0}).sample(ch0, {0}).durations({10}).raw({0x08, ch0, 3, c.pan}).note(ch0, {60}).ret();
        start();
        tick();
        EXPECT_EQ(ch(0).pan, static_cast<int8_t>(c.pan));
        EXPECT_EQ(ch(0).volume_left == 0, c.left_silent) << int{c.pan};
        EXPECT_EQ(ch(0).volume_right == 0, c.right_silent) << int{c.pan};
    }
}

TEST_F(Interpreter, TempoSetsTheTickLengthOfTheMasterOnly) {
    song.tempo(96).durations({10}).wait().ret();
    start();
    // The tick reports the length set by tempo 96, which is 0.0125. Every channel stores the tempo
    // it reads, but channel 3 is not the master and keeps its initial tick length.
    EXPECT_FLOAT_EQ(rig->tick(0), 96.0f / 7680);
    EXPECT_EQ(ch(3).tempo, 96);
    EXPECT_FLOAT_EQ(ch(3).tick_length, 1.0f / 7680);
}

TEST_F(Interpreter, NewSampleCutsTheNoteAndSampleOffsetMovesTheStart) {
    SyntheticSample second{.flags = 0x0A, .start = 0x2000, .end = 0x20FF, .loop = 0x2000};
    const int n = rom.add_sample(second);
    song.voice(ch0, {0}).sample(ch0, {0}).durations({10}).parameter(ch0, 13, {5}).note(ch0, {60});
    // Played at tick 10: command 27 takes a 16-bit sample number, low byte first, and the offset
    // of 16 then moves the start of the next note to 0x2010.
    song.raw({0x1B, ch0, 0, static_cast<uint8_t>(n), 0}).raw({0x28, ch0, 0, 16}).note(ch0, {60}).ret();
    start();
    tick();
    EXPECT_EQ(ch(0).portamento, 5);
    tick(9);
    EXPECT_EQ(ch(0).sample_number, n);
    EXPECT_EQ(ch(0).portamento, 0);  // cleared by the cut
    EXPECT_EQ(ch(0).start, 0x2000);
    EXPECT_TRUE(ch(0).compressed);
    EXPECT_EQ(rig->voice(0).position, 0x2000 + 16);
}

// Which entry of which table each command reads. The data ROM holds three entries in each table,
// each unlike the others; every command names the second (of the variables, the second of
// three set to 61, 62 and 63), and the field it sets must show that entry.
TEST(InterpreterTables, EachCommandReadsTheEntryItNamesOfItsOwnTable) {
    SyntheticSoundRom rom;
    std::vector<uint32_t> child_songs;
    for (uint8_t k = 1; k <= 3; ++k) {
        // The values grow with k, so reading a neighbouring entry shows up: the second envelope
        // gives 0x20, the ones beside it 0x10 and 0x30. The other tables follow the same plan.
        rom.add_envelope({127, static_cast<uint8_t>(0x10 * k), 0xFE});
        rom.add_lfo({64, static_cast<uint8_t>(10 * k), 100, 100, 0xFE});
        rom.add_pan({0, static_cast<uint8_t>(8 * k), 0x80, 0});
        rom.add_modulation({0, 4, static_cast<uint8_t>(10 * k), 4, 127, 0, 127, 0});
        const auto start = static_cast<uint16_t>(0x2000 + 0x100 * k);
        rom.add_sample({.flags = 0x02, .start = start, .end = static_cast<uint16_t>(start + 0xFF), .loop = start});
        SongWriter child = rom.new_song();
        child.durations({100}).wait().ret();
        rom.set_song(k, child);
        child_songs.push_back(child.base);
    }
    using Field = int (*)(SoundDeviceRig&);
    struct Case {
        const char* name;
        std::vector<uint8_t> command;
        // A note follows the command.
        bool noted;
        // Reads the field under test from a rig that does not exist yet when the table is built,
        // which is why it is a function and not a value.
        Field field;
        int expected;
    };
    // The envelope level has 16 bits and repeats its target byte in both halves: 0x20 x 257 =
    // 0x2020. In sub-byte 0x82 the top bit makes parameter 2 come from a variable, so the 2 behind
    // it names variables[2], which holds 62. The child song has not run a command yet, so its pc
    // still equals its base.
    const Case cases[] = {
        // The envelope's first segment goes at once to its target.
        {"4/6 envelope", {0x04, ch0, 6, 2}, true, [](SoundDeviceRig& r) { return r.channel(0, 0).envelope.level; },
         0x20 * 257},
        {"4/7 pitch curve", {0x04, ch0, 7, 2}, true, [](SoundDeviceRig& r) { return int{r.channel(0, 0).lfo.depth}; },
         20},
        {"4/12 vibrato", {0x04, ch0, 12, 2}, true,
         [](SoundDeviceRig& r) { return int{r.channel(0, 0).modulation.stages[0].rate}; }, 20},
        {"41 pan envelope", {0x29, ch0, 0, 2}, true,
         [](SoundDeviceRig& r) { return int{r.channel(0, 0).pan_envelope.pan()}; }, 16},
        {"28 sample", {0x1C, ch0, 0, 2}, true, [](SoundDeviceRig& r) { return r.channel(0, 0).start; }, 0x2200},
        {"27 sample", {0x1B, ch0, 0, 2, 0}, true, [](SoundDeviceRig& r) { return r.channel(0, 0).start; }, 0x2200},
        {"13 child song", {0x0D, 5, 2, 0}, false,
         [](SoundDeviceRig& r) { return static_cast<int>(r.channel(5, 0).pc); }, static_cast<int>(child_songs[1])},
        {"4/2 by variable", {0x04, ch0, 0x82, 2}, true,
         [](SoundDeviceRig& r) { return int{r.channel(0, 0).note_volume}; }, 62},
        {"33 note of a variable", {0x21, ch0, 2}, false,
         [](SoundDeviceRig& r) { return int{r.channel(0, 0).target_pitch}; }, 62 * 256},
        {"35 fixed note, volume of a variable", {0x23, ch0, 2}, false,
         [](SoundDeviceRig& r) { return int{r.channel(0, 0).volume}; }, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongWriter song = rom.new_song();
        song.tempo(64).voice(ch0, {0}).sample(ch0, {0}).durations({10});
        for (uint8_t k = 1; k <= 3; ++k) variable(song, 32, k, static_cast<uint8_t>(60 + k));
        song.raw(c.command);
        if (c.noted) song.note(ch0, {60});
        // Ends the tick for commands that do not wait by themselves, such as the child song.
        song.wait().ret();
        rom.set_song(0, song);
        SoundDeviceRig rig(rom);
        rig.play(0, 0);
        rig.tick(0);
        EXPECT_EQ(c.field(rig), c.expected);
    }
}

// The envelope {64, 0, 0xFE} of the next songs attacks by 796 a tick from silence: a key on
// shows as the level starting over.
constexpr int attack = 796;

// Legato holds two notes without a key on, unless a gate ratio releases the notes anyway.
TEST_F(Interpreter, LegatoNotesChangeThePitchWithoutAKeyOnUntilTheirCountRunsOut) {
    struct Step {
        int tick;
        uint8_t note;
        bool held;
        // Of the envelope, when no gate releases it.
        int level;
    };
    // Level 0xFFFF is silence and 0 is full volume, so an attack counts down. The two held notes
    // let it run on, to 0xFFFF - 7960 = 57575 at tick 10; the first and the last note start it
    // over and show a single step.
    const Step steps[] = {{1, 60, false, 0xFFFF - attack}, {10, 62, true, 0xFFFF - 10 * attack},
                          {20, 64, true, 0xFFFF - 20 * attack}, {30, 65, false, 0xFFFF - attack}};
    // Ratio 0 leaves the notes to the legato count. With ratio 12 the gate has released each note
    // before the next one, so every note keys on, including those marked held.
    for (const uint8_t gate_ratio : {uint8_t{0}, uint8_t{12}}) {
        SCOPED_TRACE(int{gate_ratio});
        song = rom.new_song();
        const int envelope = rom.add_envelope({64, 0, 0xFE});
        song.voice(ch0, {0}).sample(ch0, {0}).parameter(ch0, 6, {static_cast<uint8_t>(envelope)});
        // The count is set after the first note, so its 2 covers notes 62 and 64 and is used up
        // when 65 comes.
        song.parameter(ch0, 9, {gate_ratio}).durations({10}).note(ch0, {60}).parameter(ch0, 18, {2});
        song.note(ch0, {62}).note(ch0, {64}).note(ch0, {65}).ret();
        start();
        int tick = 0;
        for (const Step& s : steps) {
            rig->voice(0).position = 0x7777;  // a key on starts the voice over at the sample's start
            while (tick < s.tick) {
                rig->tick(0);
                ++tick;
            }
            const bool held = s.held && gate_ratio == 0;
            EXPECT_EQ(ch(0).target_pitch, s.note * 256) << s.tick;
            EXPECT_EQ(rig->voice(0).position, held ? 0x7777 : SyntheticSoundRom::sine_address) << s.tick;
            if (gate_ratio == 0) {
                EXPECT_EQ(ch(0).envelope.level, s.level) << s.tick;
            }
        }
    }
}

// Command 34 plays the fixed note; with a glide going it keys only the envelope and leaves the
// voice and the pitch where they are, to glide from there.
TEST_F(Interpreter, FixedNoteDuringAGlideKeysTheEnvelopeAtTheCurrentPitch) {
    struct Case {
        uint8_t portamento;
        int current;
        bool voice_keyed;
    };
    // From note 60 toward 72 at tempo 64: (13 x 100 x 64) >> 7 = 650 in the first tick.
    for (const Case& c : {Case{0, 72 * 256, true}, Case{100, 60 * 256 + 650, false}}) {
        SCOPED_TRACE(int{c.portamento});
        song = rom.new_song();
        const int envelope = rom.add_envelope({64, 0, 0xFE});
        song.tempo(64).voice(ch0, {0}).sample(ch0, {0}).parameter(ch0, 6, {static_cast<uint8_t>(envelope)});
        // The portamento comes after the first note, which would otherwise glide itself and not
        // sit at 60 when the fixed note begins.
        song.durations({10}).note(ch0, {60}).parameter(ch0, 13, {c.portamento}).parameter(ch0, 5, {72});
        song.fixed_note(ch0, {20}).ret();
        start();
        tick(9);
        // Marks the playing position just before the tick of the fixed note: the mark survives
        // unless the voice is keyed again.
        rig->voice(0).position = 0x7777;
        tick();
        EXPECT_EQ(ch(0).target_pitch, 72 * 256);
        EXPECT_EQ(ch(0).current_pitch, c.current);
        EXPECT_EQ(ch(0).volume, 20);
        EXPECT_EQ(ch(0).envelope.level, 0xFFFF - attack);
        EXPECT_EQ(rig->voice(0).position, c.voice_keyed ? SyntheticSoundRom::sine_address : 0x7777);
    }
}

TEST_F(Interpreter, PanCommandSetsEachChannelsPanOnlyWithItsPanSubByte) {
    for (const uint8_t sub : {uint8_t{3}, uint8_t{2}, uint8_t{4}}) {
        SCOPED_TRACE(int{sub});
        song = rom.new_song();
        // The pan bytes are signed: 0xF0 is -16. Sub-bytes other than 3 must change no pan but
        // still take both bytes.
        song.durations({10}).raw({0x08, 0xC0, sub, 16, 0xF0});
        const uint32_t after = song.here();
        song.wait().ret();
        start();
        // Runs the durations and the pan command without a tick, so nothing else can move the pan
        // envelope's level before it is read. The level holds the pan in its upper byte: 16 gives
        // 4096.
        run(0, 2);
        run(1, 2);
        const bool pans = sub == 3;
        EXPECT_EQ(ch(0).pan, pans ? 16 : 0);
        EXPECT_EQ(ch(0).pan_envelope.level, pans ? 16 << 8 : 0);
        EXPECT_EQ(ch(1).pan, pans ? -16 : 0);
        EXPECT_EQ(ch(1).pan_envelope.level, pans ? -16 << 8 : 0);
        EXPECT_EQ(ch(0).pc, after);
        EXPECT_EQ(ch(1).pc, after);
    }
}

TEST_F(Interpreter, SixteenBitSampleNumbersGoToTheAddressedChannelsInTurn) {
    for (uint16_t k = 1; k <= 3; ++k) {
        const auto first = static_cast<uint16_t>(0x2000 + 0x100 * k);
        rom.add_sample({.flags = 0x02, .start = first, .end = static_cast<uint16_t>(first + 0xFF), .loop = first});
    }
    // Channels 0, 1 and 2 take samples 3, 1 and 2; channel 3 is not addressed.
    song.durations({10}).raw({0x1B, 0xE0, 0, 3, 0, 1, 0, 2, 0}).wait();
    const uint32_t after = song.here();
    song.ret();
    start();
    tick();
    for (const auto& [c, sample] : {std::pair{0, 3}, std::pair{1, 1}, std::pair{2, 2}}) {
        EXPECT_EQ(ch(c).sample_number, sample) << c;
        EXPECT_EQ(ch(c).start, 0x2000 + 0x100 * sample) << c;
    }
    // 0xFFFF is the number of a channel that has not been given a sample.
    EXPECT_EQ(ch(3).sample_number, 0xFFFF);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(ch(c).pc, after) << c;
}

// Command 29's parameter / 4 picks the release rate: 0xC0 gives rate index 48, 259 a tick.
TEST_F(Interpreter, ReleaseCommandSetsTheRateOfTheRelease) {
    // No sustain point: the release starts at the key off.
    const int envelope = rom.add_envelope({127, 0, 0xFF});
    song.voice(ch0, {0}).sample(ch0, {0}).parameter(ch0, 6, {static_cast<uint8_t>(envelope)});
    // 0xC0 is 192, and 192 / 4 = 48. The second note byte, 127, acts as a rest and brings the key
    // off at tick 10.
    song.raw({0x1D, ch0, 0, 0xC0}).durations({10}).note(ch0, {60}).note(ch0, {127}).ret();
    start();
    tick(9);
    EXPECT_EQ(ch(0).envelope.level, 0);
    tick();
    EXPECT_EQ(ch(0).envelope.release_index, 48);
    // The release counts up toward silence and takes its first step in the tick of the key off: 0
    // + 259, then 518 a tick later.
    EXPECT_EQ(ch(0).envelope.level, 259);
    tick();
    EXPECT_EQ(ch(0).envelope.level, 2 * 259);
}

TEST_F(Interpreter, ChoosingAVoiceClaimsItAndClearsFollowTransposeAndDetune) {
    // Channel 0 follows channel 1, which no note addresses: only the voice command lets it play.
    song.parameter(ch0, 11, {5}).parameter(ch0, 4, {9}).parameter(ch0, 20, {2});
    song.voice(ch0, {3}).sample(ch0, {0}).durations({10}).note(ch0, {60}).ret();
    start();
    // Runs the three parameters and the voice command and stops before the sample, which shows
    // that the voice changes owner without a note.
    run(0, 4);
    EXPECT_EQ(rig->device().voice_owners[3], &ch(0));  // before any note
    EXPECT_EQ(ch(0).follow, 0);
    EXPECT_EQ(ch(0).transpose, 0);
    EXPECT_EQ(ch(0).detune, 0);
    tick();
    EXPECT_EQ(ch(0).target_pitch, 60 * 256);
    EXPECT_TRUE(rig->voice(3).active);
    // The exact table entry for note 60 shows that no leftover transpose or detune reaches the
    // voice.
    EXPECT_EQ(rig->voice(3).pitch, pitch_table[60]);
}

// Song 68 plays its notes on voices 30 and 31 28 semitones up; song 76's notes on voices 14 and
// 15 jump to their pitch where a glide would start from nothing.
TEST(InterpreterSongs, TwoSongsTuneTheNotesOfSomeVoices) {
    struct Case {
        int song;
        uint8_t voice;
        uint8_t portamento;
        int target, current;
    };
    // Gliding up from 0 at tempo 64: (61 x 50 x 64) >> 7 = 1525 in the first tick.
    const Case cases[] = {
        {68, 30, 0, 88 * 256, 88 * 256},     {68, 31, 0, 88 * 256, 88 * 256},   {68, 29, 0, 60 * 256, 60 * 256},
        {76, 14, 50, 60 * 256, 60 * 256},    {76, 15, 50, 60 * 256, 60 * 256},  {76, 13, 50, 60 * 256, 1525},
        {75, 14, 50, 60 * 256, 1525},
    };
    // Every case plays the same note, so differences come only from the song number, the voice and
    // the portamento: 60 + 28 = 88 semitones for song 68. Voice 29, voice 13 and song 75 lie just
    // outside the special cases and must behave normally.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.song) + " on voice " + std::to_string(c.voice));
        SyntheticSoundRom rom;
        SongWriter song = rom.new_song();
        song.tempo(64).voice(ch0, {c.voice}).sample(ch0, {0}).parameter(ch0, 13, {c.portamento});
        song.durations({10}).note(ch0, {60}).ret();
        rom.set_song(c.song, song);
        SoundDeviceRig rig(rom);
        rig.play(0, c.song);
        rig.tick(0);
        EXPECT_EQ(rig.channel(0, 0).target_pitch, c.target);
        EXPECT_EQ(rig.channel(0, 0).current_pitch, c.current);
    }
}

}  // namespace
