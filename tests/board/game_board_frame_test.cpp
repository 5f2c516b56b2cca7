/*
 * Drives each game board through whole frames with the real CPU and the test program, then checks
 * what the frame step leaves behind. `run_frame` plays the part of the emulator's loop: it runs
 * slices, answers the hook that ended each one and stops at the frame-done write or when the
 * frame's time is used up. The first group of tests checks the order of hooks and the interrupt
 * counters; the second calls `end_frame` and `run` directly and looks at the polygon device and
 * the sound mixer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu_core.h"
#include "sound/sound_device.h"
#include "tests/board/game_board_fixture.h"
#include "video/polygon_device.h"

namespace {

struct FrameResult {
    bool done = false;
    std::vector<HookKind> hits;
};

// The system emulator's frame step as it drives a board: slices until 1/60 s of CPU time is
// counted as used or the game writes 1 to 0x70000004, the hook interrupt after each kind 1 hit.
FrameResult run_frame(Board& board) {
    constexpr float frame_time = 1.0f / 60;
    FrameResult frame;
    // Clears the last byte of the long at 0x70000004, the low byte in the 68020's big-endian
    // order, so the 1 written in the previous frame does not linger.
    board.bus.write(0x70000007, 0, 1);
    float elapsed = 0;
    while (elapsed < frame_time && !frame.done) {
        // A slice ended by a hook counts its unrun cycles as used, so what is left for the next
        // slice is about what ran before the hit. With 416666 cycles asked for and a hit by an
        // 8-cycle instruction after 1000 cycles, 415674 count as used and 992 remain.
        elapsed += board.run(frame_time - elapsed);
        const HookRecord* hit = board.cpu.hit_hook;
        if (!hit) continue;
        frame.hits.push_back(hit->kind);
        if (hit->kind == HOOK_RAISE_INTERRUPT) board.raise_hook_interrupt();
        // The hook sits at 0x70000007, but a hit reports the address where the write began, hence
        // 0x70000004 here.
        if (hit->kind == HOOK_FRAME_DONE && hit->hit_address == 0x70000004 && hit->hit_value == 1) frame.done = true;
    }
    return frame;
}

struct FrameCase {
    const GameBoardKind* kind;
    uint32_t frame_level;
    uint32_t hook_level;
};

const FrameCase frame_cases[] = {
    {&rr1_board, 5, 4},   {&rrs1a_board, 6, 5}, {&rrs1b_board, 6, 5},
    {&rv1a_board, 6, 5},  {&rv1b_board, 6, 5},  {&rv2_board, 6, 5},
};

class GameBoardFrameTest : public ::testing::TestWithParam<const FrameCase*>, protected GameBoardFixture {
protected:
    GameBoardFrameTest() : board(build(*GetParam()->kind)) {}

    uint32_t count(uint32_t address) const { return board->bus.read(address, 4); }

    // Destroyed before the GameBoardFixture base, so the EEPROM is saved while the temporary
    // working folder is still in place.
    std::unique_ptr<Board> board;
};

TEST_P(GameBoardFrameTest, FramesRunFromHookToHookToTheFrameDoneWrite) {
    // Each drawn frame raises the frame interrupt and ends the frame, as the render step does.
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        const FrameResult result = run_frame(*board);
        EXPECT_TRUE(result.done);
        EXPECT_EQ(result.hits, (std::vector<HookKind>{HOOK_RAISE_INTERRUPT, HOOK_END_SLICE, HOOK_FRAME_DONE}));
        EXPECT_EQ(board->cpu.hit_hook->hit_address, 0x70000004u);
        EXPECT_EQ(board->cpu.hit_hook->hit_value, 1u);
        EXPECT_EQ(count(frames_counter), static_cast<uint32_t>(frame));
        // Raised after the frame's slices, so the program can handle it in the next frame at the
        // earliest. The countdowns behind both interrupts are static and shared by boards; the
        // fixture resets them before the build, and the counts below depend on that.
        board->raise_frame_interrupt();
        board->end_frame();
    }
    // Raised in frames 1 and 4 (the hook interrupt handled in its own frame), and after frames 1
    // and 4 (the frame interrupt handled in the next frame, so once so far).
    EXPECT_EQ(count(level_counter(GetParam()->hook_level)), 2u);
    EXPECT_EQ(count(level_counter(GetParam()->frame_level)), 1u);
}

TEST_P(GameBoardFrameTest, AFrameDoneWriteOfAnotherValueDoesNotEndTheFrame) {
    cpu_state.pc = program_label("write_two");
    // The hit comes at the slice's first instruction, so the whole frame time plus that
    // instruction counts as used and the loop ends after one slice with `done` still false.
    const FrameResult result = run_frame(*board);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.hits, std::vector<HookKind>{HOOK_FRAME_DONE});
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardFrameTest,
                         ::testing::Values(&frame_cases[0], &frame_cases[1], &frame_cases[2], &frame_cases[3],
                                           &frame_cases[4], &frame_cases[5]),
                         [](const auto& info) { return std::string(info.param->kind->title); });

class GameBoardFrameStepTest : public ::testing::TestWithParam<const GameBoardKind*>, protected GameBoardFixture {
protected:
    GameBoardFrameStepTest() : board(build(*GetParam())) {}

    PolygonDevice& polygon() { return static_cast<PolygonDevice&>(*board->bus.find_device("polygon")); }

    std::unique_ptr<Board> board;
};

TEST_P(GameBoardFrameStepTest, EndFrameEmptiesBothDisplayListsAndClearsTheRenderRequest) {
    MemoryBus& bus = board->bus;
    bus.write(0x70010400, 0x12345678, 4);
    bus.write(0x70018400, 0x9ABCDEF0, 4);
    bus.write(0x70000004, 1, 4);
    ASSERT_EQ(polygon().render_request, 1);
    polygon().clean = 1;
    board->end_frame();
    EXPECT_EQ(polygon().render_request, 0);
    EXPECT_EQ(polygon().clean, 0);
    EXPECT_EQ(bus.read(0x70010400, 4), 0x0000FFFFu);
    EXPECT_EQ(bus.read(0x70018400, 4), 0x0000FFFFu);

    // A locked polygon RAM keeps its lists; the request is cleared all the same.
    bus.write(0x70010400, 0x12345678, 4);
    bus.write(0x70000004, 1, 4);
    // Locked after the writes above, because they need the RAM to be writable.
    polygon().writable = 0;
    polygon().clean = 1;
    board->end_frame();
    EXPECT_EQ(polygon().render_request, 0);
    EXPECT_EQ(polygon().clean, 1);
    EXPECT_EQ(bus.read(0x70010400, 4), 0x12345678u);
}

TEST_P(GameBoardFrameStepTest, EachSliceSetsTheMasterVolumesFromTheIoWords) {
    struct VolumeCase {
        // The words go in as 16-bit values; the expected volumes are word * 256 / 63. Word 31
        // gives 7936 / 63 = 125.97, so 125, and 0xFFFF gives 266300: large words are not clamped.
        uint32_t left_word, right_word;
        int left, right;
    };
    // 63 is unity; the scale is truncated.
    const VolumeCase cases[] = {{63, 0, 256, 0}, {0, 63, 0, 256}, {1, 31, 4, 125}, {0x100, 0xFFFF, 1040, 266300}};
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.left_word);
        board->bus.write(0x60004024, c.left_word, 2);
        board->bus.write(0x60004022, c.right_word, 2);
        cpu_state.pc = program_label("busy_loop");
        // A request of zero still runs one instruction, which is enough for the volumes to be
        // taken over.
        board->run(0);
        const VoiceMixer& mixer = static_cast<SoundDevice*>(board->bus.find_device("sound"))->mixer;
        EXPECT_EQ(mixer.volume_left, c.left);
        EXPECT_EQ(mixer.volume_right, c.right);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardFrameStepTest,
                         ::testing::Values(&rr1_board, &rrs1a_board, &rrs1b_board, &rv1a_board, &rv1b_board,
                                           &rv2_board),
                         [](const auto& info) { return std::string(info.param->title); });

}  // namespace
