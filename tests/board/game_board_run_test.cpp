/*
 * Pins down how `Board::run` turns seconds into cycles, when a slice ends and what time it reports
 * back. Most tests set the program counter to a label of the test program, run a slice and compare
 * the result with the cycle table. The program counter, the cycle counters and the table are
 * globals shared with the CPU core, so each test sets the program counter before it runs.
 * GameBoardHookTest then checks, board by board, which accesses end a slice on a hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "bus/emulation_error.h"
#include "cpu/cpu_core.h"
#include "tests/board/game_board_fixture.h"

namespace {

constexpr float seconds_per_cycle = 4e-8f;
constexpr int frame_cycles = 416666;  // 1/60 s at 25 MHz, truncated

// Done in float with the same constant, so that results of `run` can be compared for exact
// equality.
float cycles_as_seconds(int cycles) { return static_cast<float>(cycles) * seconds_per_cycle; }

// The table cycles of the instruction at `address` of the program.
int instruction_cycles(Board& board, uint32_t address) {
    // The table is indexed by the instruction's first 16-bit word.
    return cpu_state.instruction_cycles[board.bus.read(address, 2)];
}

class GameBoardRunTest : public ::testing::Test, protected GameBoardFixture {
protected:
    GameBoardRunTest() : board(build(rr1_board)) {}

    std::unique_ptr<Board> board;
};

TEST(GameBoardNotReadyTest, RunsNothingAndCountsNothing) {
    // Built without `setup`, so it is not ready. The odd values below are marks: finding them
    // unchanged shows that `run` returned before touching the counters.
    Rv1ABoard board;
    cycles_requested = 123;
    cycles_remaining = 45;
    EXPECT_EQ(board.run(1.0f / 60), 0.0f);
    EXPECT_EQ(cycles_requested, 123);
    EXPECT_EQ(cycles_remaining, 45);
}

TEST_F(GameBoardRunTest, ANegativeOrZeroRequestRunsOneInstruction) {
    const uint32_t nop = program_label("busy_loop");
    for (const float seconds : {-0.5f, 0.0f}) {
        SCOPED_TRACE(seconds);
        cpu_state.pc = nop;
        EXPECT_EQ(board->run(seconds), cycles_as_seconds(instruction_cycles(*board, nop)));
        // A negative request is raised to one cycle while zero stays zero; either way one
        // instruction runs.
        EXPECT_EQ(cycles_requested, seconds < 0 ? 1 : 0);
        EXPECT_EQ(cpu_state.pc, nop + 2);
    }
}

TEST_F(GameBoardRunTest, AFrameRequestRunsItsCyclesWithTheLastInstructionsOvershoot) {
    const uint32_t loop = program_label("busy_loop");
    const int longest = std::max(instruction_cycles(*board, loop), instruction_cycles(*board, loop + 2));
    cpu_state.pc = loop;
    const float used = board->run(1.0f / 60);
    EXPECT_EQ(cycles_requested, frame_cycles);
    EXPECT_LE(cycles_remaining, 0);
    // The slice stops once the balance reaches zero or less, so the overshoot is smaller than the
    // last instruction's cost. With 2 cycles left and an 8-cycle instruction, -6 remain and 416672
    // count as used.
    EXPECT_GT(cycles_remaining, -longest);
    EXPECT_EQ(used, cycles_as_seconds(frame_cycles - cycles_remaining));
    EXPECT_EQ(board->cpu.hit_hook, nullptr);
}

TEST_F(GameBoardRunTest, AfterAHitTheSliceCountsTheCyclesLeftAtTheHitAsUsed) {
    // Hit by the slice's first instruction: nothing ran before it.
    const uint32_t finish = program_label("finish_frame");
    cpu_state.pc = finish;
    const float used = board->run(1.0f / 60);
    ASSERT_NE(board->cpu.hit_hook, nullptr);
    const HookRecord& hit = *board->cpu.hit_hook;
    EXPECT_EQ(hit.kind, HOOK_FRAME_DONE);
    EXPECT_EQ(hit.hit_address, 0x70000004u);
    EXPECT_EQ(hit.hit_value, 1u);
    // The full request was still open at the hit and counts as used, with the hitting
    // instruction's own cycles on top.
    EXPECT_EQ(used, cycles_as_seconds(frame_cycles + instruction_cycles(*board, finish)));

    // Hit after the delay loop: the instructions before the hit, stepped one at a time, cost
    // what the slice does not count.
    board->cpu.hit_hook = nullptr;
    cpu_state.pc = program_label("frame");
    int before_hit = 0;
    int hitting = 0;
    // The limit keeps the test from hanging if no hook is ever reached.
    for (int step = 0; step < 10000 && !board->cpu.hit_hook; ++step) {
        const uint32_t pc = cpu_state.pc;
        // Converts the reported seconds back to whole cycles; adding 0.5 rounds to the nearest,
        // since the float product may fall just below.
        const int cycles = static_cast<int>(board->run(0) / seconds_per_cycle + 0.5f);
        if (board->cpu.hit_hook) {
            hitting = instruction_cycles(*board, pc);
        } else {
            before_hit += cycles;
        }
    }
    ASSERT_NE(board->cpu.hit_hook, nullptr);
    EXPECT_EQ(board->cpu.hit_hook->kind, HOOK_RAISE_INTERRUPT);
    // Makes sure a good stretch ran before the hit; otherwise the check below would hardly differ
    // from the first-instruction case above.
    ASSERT_GT(before_hit, 1000);
    cpu_state.pc = program_label("frame");
    EXPECT_EQ(board->run(1.0f / 60), cycles_as_seconds(frame_cycles - before_hit + hitting));
}

TEST_F(GameBoardRunTest, ASliceEndingOnABreakpointThrows) {
    HookRecord breakpoint;
    breakpoint.first = breakpoint.last = program_label("busy_loop");
    breakpoint.access = ACCESS_EXECUTE;
    // The board's own hooks have `permanent` set to 1 and end a slice with a hit; this one has 0
    // and must surface as an exception.
    breakpoint.permanent = 0;
    board->cpu.add_hook(breakpoint);
    cpu_state.pc = program_label("jump_a0");
    // The address is reached by a jump because running onto a watched address does not hit.
    cpu_state.a(0) = program_label("busy_loop");
    try {
        board->run(1.0f / 60);
        ADD_FAILURE() << "no break point";
    } catch (const EmulationError& error) {
        EXPECT_STREQ(error.what(), "Break Point");
    }
}

TEST_F(GameBoardRunTest, WhileStoppedTheFigureRepeatsTheLastSlices) {
    cpu_state.pc = program_label("stop_here");
    board->run(1.0f / 60);
    ASSERT_NE(cpu_state.halt_state, 0u);
    // The request of 0.001 s would be 25000 cycles, yet the answer is still the 416666 of the
    // slice that stopped the CPU.
    EXPECT_EQ(board->run(0.001f), cycles_as_seconds(frame_cycles));
    EXPECT_EQ(board->run(-1.0f), cycles_as_seconds(frame_cycles));
}

TEST_F(GameBoardRunTest, AnUnreasonableRequestIsCappedOrRunsOneInstruction) {
    const uint32_t nop = program_label("busy_loop");
    cpu_state.pc = nop;
    // Converting NaN, or a float too large for int, to an integer is undefined in C++, so both
    // need handling before the conversion. NaN counts as a request for zero cycles.
    EXPECT_EQ(board->run(std::numeric_limits<float>::quiet_NaN()), cycles_as_seconds(instruction_cycles(*board, nop)));
    EXPECT_EQ(cycles_requested, 0);

    // The idle loop ends the slice at its first pass, whatever was asked for.
    cpu_state.pc = program_label("idle");
    board->run(1e30f);
    // The cap of 1073741823 cycles is nearly 43 s of emulated time, which is why the test uses a
    // loop that ends its slice early.
    EXPECT_EQ(cycles_requested, std::numeric_limits<int>::max() / 2);
    EXPECT_EQ(cpu_state.pc, program_label("idle"));
}

// Which hook ends a slice: every board watches its addresses for jumps, reads and (the frame
// hook) 32-bit writes, never for execution running onto them.
struct HookCase {
    const GameBoardKind* kind;
    std::array<uint32_t, 5> raise_interrupt;
    uint32_t end_slice;
    // The label of the instruction just before the end-of-slice routine.
    const char* before_end_slice;
};

const HookCase hook_cases[] = {
    {&rr1_board, {0x18C16, 0x18C3E, 0x1FA64, 0x1FAF2, 0x9D2E}, 0x558, "before_558"},
    {&rrs1a_board, {0xCBA0, 0x20168, 0x29CBC, 0x2A66A, 0x2A6F8}, 0x568, "before_568"},
    {&rrs1b_board, {0xCDC6, 0x20414, 0x29FB0, 0x2A95E, 0x2A9EC}, 0x568, "before_568"},
    {&rv1a_board, {0x40EE, 0x624C, 0x62DA, 0x9DBE, 0x2B8E8}, 0x55A, "routine_558"},
    {&rv1b_board, {0x40EE, 0x642E, 0x64BC, 0x9F9E, 0x2BD38}, 0x55A, "routine_558"},
    {&rv2_board, {0x40EE, 0x642E, 0x64BC, 0x9F9E, 0x2B05C}, 0x55A, "routine_558"},
};

class GameBoardHookTest : public ::testing::TestWithParam<const HookCase*>, protected GameBoardFixture {
protected:
    GameBoardHookTest() : board(build(*GetParam()->kind)) {}

    // Runs the one instruction at `label` with A0 = `a0`; the hook that ended the slice, if any.
    const HookRecord* step(const char* label, uint32_t a0 = 0) {
        cpu_state.pc = program_label(label);
        cpu_state.a(0) = a0;
        board->run(0);
        // Null when no hook was hit. The record belongs to the board's CPU and the next step may
        // change it, so check it before stepping again.
        return board->cpu.hit_hook;
    }

    void expect_hit(const HookRecord* hit, HookKind kind, uint32_t address, uint32_t value) {
        // Leaves only this helper when the pointer is null, which keeps the lines below from
        // dereferencing it; the calling test goes on.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->kind, kind);
        EXPECT_EQ(hit->hit_address, address);
        EXPECT_EQ(hit->hit_value, value);
    }

    std::unique_ptr<Board> board;
};

TEST_P(GameBoardHookTest, JumpsToAndReadsOfTheInterruptAddressesHit) {
    for (const uint32_t address : GetParam()->raise_interrupt) {
        SCOPED_TRACE(address);
        // A read reports the 16-bit word found at the address as the hit value, whereas a jump
        // reports 0.
        expect_hit(step("read_a0", address), HOOK_RAISE_INTERRUPT, address, board->bus.read(address, 2));
        expect_hit(step("jump_a0", address), HOOK_RAISE_INTERRUPT, address, 0);
        // The jump itself has completed, but the instruction at its target has not run.
        EXPECT_EQ(cpu_state.pc, address);
    }
}

TEST_P(GameBoardHookTest, TheEndOfSliceRoutineHitsWhenJumpedToNotWhenRunOnto) {
    const uint32_t end_slice = GetParam()->end_slice;
    cpu_state.pc = program_label(GetParam()->before_end_slice);
    board->run(0);
    // The program counter already stands on the watched address, so the missing hit is due to how
    // it was reached, as the jump below confirms.
    EXPECT_EQ(cpu_state.pc, end_slice);
    EXPECT_EQ(board->cpu.hit_hook, nullptr);
    expect_hit(step("jump_a0", end_slice), HOOK_END_SLICE, end_slice, 0);
}

TEST_P(GameBoardHookTest, OnlyALongWriteAt0x70000004HitsTheFrameHook) {
    // A long write at 0x70000004 covers the bytes up to 0x70000007, where the hook sits. It hits
    // whatever the value, so telling 1 from 2 is left to the caller of `run`.
    expect_hit(step("finish_frame"), HOOK_FRAME_DONE, 0x70000004, 1);
    expect_hit(step("write_two"), HOOK_FRAME_DONE, 0x70000004, 2);
    EXPECT_EQ(step("write_word_one"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, GameBoardHookTest,
                         ::testing::Values(&hook_cases[0], &hook_cases[1], &hook_cases[2], &hook_cases[3],
                                           &hook_cases[4], &hook_cases[5]),
                         [](const auto& info) { return std::string(info.param->kind->title); });

}  // namespace
