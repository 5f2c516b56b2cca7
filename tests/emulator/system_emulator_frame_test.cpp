/*
 * Drives run_frame on the board test program and checks how a pass is cut into CPU slices, when a
 * frame counts as complete and what the pass counter and title do. Most tests swap in a recording
 * board, whose log shows the time each slice asked for and the hook it stopped at. Starting the
 * program at another label gives frames that never complete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu_core.h"
#include "tests/emulator/system_emulator_fixture.h"

namespace {

// Kept as a float because the requests are compared with it for exact equality.
constexpr float frame_time = 1.0f / 60;

TEST_F(SystemEmulatorTest, AFrameRunsInSlicesFromHookToHookUntilTheGameCompletesIt) {
    RecordingBoard& board = start_recording();
    emulator->run_frame();
    EXPECT_EQ(emulator->frame_done, 1);
    // Each slice stops at one hook: the first raises the interrupt, the second only ends the slice
    // and the third completes the frame.
    EXPECT_EQ(board.hits, (std::vector<HookKind>{HOOK_RAISE_INTERRUPT, HOOK_END_SLICE, HOOK_FRAME_DONE}));
    EXPECT_EQ(board.hook_interrupts, 1);
    EXPECT_EQ(bus().read(frames_counter, 4), 1u);
    // The first slice asks for the whole frame, each later one for what the frame has left.
    ASSERT_EQ(board.requests.size(), 3u);
    EXPECT_EQ(board.requests[0], frame_time);
    EXPECT_LT(board.requests[1], board.requests[0]);
    EXPECT_LT(board.requests[2], board.requests[1]);
    EXPECT_GT(board.requests[2], 0.0f);
}

TEST_F(SystemEmulatorTest, AGameThatNeverCompletesItsFrameGetsOneFrameOfCpuTimePerPass) {
    RecordingBoard& board = start_recording();
    start_program_at("idle");
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        // The long is stored high byte first, so the 1 lands at 0x70000007; the 0 read there later
        // must come from run_frame.
        bus().write(0x70000004, 1, 4);
        ASSERT_EQ(bus().read(0x70000007, 1), 1u);
        board.requests.clear();
        emulator->run_frame();
        EXPECT_EQ(emulator->frame_done, 0);
        // The one slice uses up the frame's time, so no second is asked for.
        EXPECT_EQ(board.requests, std::vector<float>{frame_time});
        EXPECT_EQ(bus().read(0x70000007, 1), 0u);
        EXPECT_EQ(emulator->pass_counter, pass);
    }
    EXPECT_EQ(board.hook_interrupts, 0);
}

TEST_F(SystemEmulatorTest, AFrameDoneWriteOfAnotherValueDoesNotCompleteTheFrame) {
    RecordingBoard& board = start_recording();
    start_program_at("write_two");
    emulator->run_frame();
    EXPECT_EQ(emulator->frame_done, 0);
    // The write still hits the hook and no slice follows it; only the completion depends on the
    // value.
    EXPECT_EQ(board.hits, std::vector<HookKind>{HOOK_FRAME_DONE});
}

TEST_F(SystemEmulatorTest, TheCpuTimeIsTheHostTimeOfTheSlices) {
    RecordingBoard& board = start_recording();
    board.host_seconds_per_slice = 0.002;
    emulator->run_frame();
    // Three slices of 0.002 s each.
    EXPECT_NEAR(emulator->cpu_time, 0.006, 1e-9);
}

TEST_F(SystemEmulatorTest, AHaltedCpuWhoseLastSliceAskedForNothingEndsThePass) {
    RecordingBoard& board = start_recording();
    // As after a STOP run in a slice of less than one cycle: the halted CPU keeps reporting the
    // request of that slice.
    cpu_state.halt_state = 1;
    // Each slice then reports 0 s used, so a loop waiting only for the frame's time to run out
    // would never end.
    cycles_requested = 0;
    emulator->run_frame();
    EXPECT_EQ(board.requests, std::vector<float>{frame_time});
    EXPECT_EQ(emulator->frame_done, 0);
    EXPECT_EQ(emulator->pass_counter, 1);
}

TEST_F(SystemEmulatorTest, TheTitleBlinksWhileFramesComplete) {
    start(0);
    window.statuses.clear();
    // Two rounds of 64 passes: 0 to 31 send the space, 64 to 95 the star, and the passes between
    // send nothing.
    for (int pass = 0; pass < 128; ++pass) emulator->run_frame();
    // A text in the first 32 passes of every 64: " " then "*".
    std::vector<std::string> expected(32, " ");
    expected.insert(expected.end(), 32, "*");
    EXPECT_EQ(window.statuses, expected);
    EXPECT_EQ(emulator->pass_counter, 128);
}

TEST_F(SystemEmulatorTest, PassesWhoseFrameDidNotCompleteShowNoBlinkButCount) {
    start(0);
    start_program_at("idle");
    window.statuses.clear();
    for (int pass = 0; pass < 3; ++pass) emulator->run_frame();
    EXPECT_TRUE(window.statuses.empty());
    EXPECT_EQ(emulator->pass_counter, 3);
}

TEST_F(SystemEmulatorTest, ThePassCounterWrapsAfter256Passes) {
    start(0);
    // 255 + 1 = 256 wraps to 0, which keeps the blink's rounds of 64 in step.
    emulator->pass_counter = 255;
    emulator->run_frame();
    EXPECT_EQ(emulator->pass_counter, 0);
}

}  // namespace
