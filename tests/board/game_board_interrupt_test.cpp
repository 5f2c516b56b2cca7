/*
 * Checks which calls of a board's frame and hook raisers reach the CPU, at what level, and how the
 * interrupt mask and a stopped CPU affect them. A raiser acts on its first call and then on every
 * third, counted in static countdowns that the boards of a family share. Those countdowns outlive
 * a board, and constructing a GameBoardFixture sets them back to 0. Whether an interrupt was
 * entered is read from cpu_state.pc, which then stands at the test program's handler for that
 * level.
 */
#include <gtest/gtest.h>

#include <string>

#include "cpu/cpu_core.h"
#include "tests/board/game_board_fixture.h"

namespace {

enum class Raiser { frame, hook };

// The level serves twice: it names the handler label, as in "level5", and gives the mask and
// pending value as level << 8, here 0x500.
struct InterruptCase {
    const GameBoardKind* kind;
    Raiser raiser;
    uint32_t level;
};

// One board of each family; the family's raisers and levels.
const InterruptCase interrupt_cases[] = {
    {&rr1_board, Raiser::frame, 5}, {&rr1_board, Raiser::hook, 4},   {&rrs1a_board, Raiser::frame, 6},
    {&rrs1b_board, Raiser::hook, 5}, {&rv1a_board, Raiser::frame, 6}, {&rv2_board, Raiser::hook, 5},
};

std::string case_name(const ::testing::TestParamInfo<const InterruptCase*>& info) {
    return std::string(info.param->kind->title) + (info.param->raiser == Raiser::frame ? "Frame" : "Hook");
}

void call_raiser(Board& board, Raiser raiser) {
    if (raiser == Raiser::frame) {
        board.raise_frame_interrupt();
    } else {
        board.raise_hook_interrupt();
    }
}

class GameBoardInterruptTest : public ::testing::TestWithParam<const InterruptCase*>, protected GameBoardFixture {
protected:
    GameBoardInterruptTest() : board(build(*GetParam()->kind)) {}

    // The CPU in the program's busy loop with interrupts enabled and none pending.
    void open_interrupts() {
        // Supervisor mode with an interrupt mask of 0, so every level gets through.
        CpuCore::set_sr(0x2000);
        cpu_state.pending_interrupt = 0;
        cpu_state.pc = program_label("busy_loop");
    }
    // Whether the last call entered the interrupt: the CPU then stands at the level's handler.
    bool taken() const { return cpu_state.pc == program_label("level" + std::to_string(GetParam()->level)); }
    void raise() { call_raiser(*board, GetParam()->raiser); }

    std::unique_ptr<Board> board;
};

TEST_P(GameBoardInterruptTest, TheFirstCallAndThenEveryThirdTakesTheInterrupt) {
    const uint32_t level = GetParam()->level;
    for (int call = 0; call < 10; ++call) {
        SCOPED_TRACE(call);
        // Needed before each call: a taken interrupt raises the mask to its own level and moves
        // pc, so call 3 would otherwise be held back by call 0.
        open_interrupts();
        raise();
        // Calls 0, 3, 6 and 9 raise; those between only count down.
        const bool raises = call % 3 == 0;
        EXPECT_EQ(taken(), raises);
        EXPECT_EQ(cpu_state.interrupt_mask, raises ? level << 8 : 0u);
        EXPECT_EQ(cpu_state.pending_interrupt, 0u);
    }
    // The last call was taken: the handler runs and returns to the loop.
    board->run(0);
    board->run(0);
    // Four calls were taken, but the counter is 1: no slice ran during the loop, and
    // open_interrupts() moved pc away from the handler each time.
    EXPECT_EQ(board->bus.read(level_counter(level), 4), 1u);
    EXPECT_EQ(cpu_state.pc, program_label("busy_loop"));
    EXPECT_EQ(cpu_state.interrupt_mask, 0u);
}

TEST_P(GameBoardInterruptTest, AMaskedLevelStaysPendingUntilTheMaskDrops) {
    const uint32_t level = GetParam()->level;
    open_interrupts();
    // A mask equal to the level is enough to hold it back; level 5 makes this 0x2500.
    CpuCore::set_sr(0x2000 | level << 8);
    cpu_state.pending_interrupt = 0x100;
    raise();
    // Replaces what was pending, and waits.
    EXPECT_EQ(cpu_state.pending_interrupt, level << 8);
    EXPECT_EQ(cpu_state.pc, program_label("busy_loop"));

    // The program itself lowers the mask here, so the waiting interrupt must be noticed in the
    // middle of a slice.
    cpu_state.pc = program_label("unmask");
    board->run(0);
    EXPECT_TRUE(taken());
    EXPECT_EQ(cpu_state.pending_interrupt, 0u);
}

TEST_P(GameBoardInterruptTest, ACallWhileStoppedWakesTheCpu) {
    cpu_state.pc = program_label("stop_here");
    board->run(0);
    // Without a CPU that has really stopped, the wake-up below would prove nothing.
    ASSERT_NE(cpu_state.halt_state, 0u);
    raise();
    EXPECT_TRUE(taken());
    EXPECT_EQ(cpu_state.halt_state, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, GameBoardInterruptTest,
                         ::testing::Values(&interrupt_cases[0], &interrupt_cases[1], &interrupt_cases[2],
                                           &interrupt_cases[3], &interrupt_cases[4], &interrupt_cases[5]),
                         case_name);

TEST(GameBoardInterruptCountdownTest, ABoardNotBuiltOnlyRestartsTheCountdown) {
    reset_interrupt_countdowns();
    // Constructed without setup(). The call still moves the countdown from 0 to 2, but no
    // interrupt becomes pending, and the hook countdown is not touched.
    Rrs1ABoard board;
    cpu_state.pending_interrupt = 0;
    board.raise_frame_interrupt();
    EXPECT_EQ(cpu_state.pending_interrupt, 0u);
    EXPECT_EQ(Rrs1Board::frame_interrupt.countdown, 2);
    EXPECT_EQ(Rrs1Board::hook_interrupt.countdown, 0);
}

TEST(GameBoardInterruptCountdownTest, CountdownsCarryOverToTheNextBoardOfTheFamilyOnly) {
    GameBoardFixture fixture;
    // The board is a temporary and is gone after this statement; only the static countdown
    // remembers the call.
    fixture.build(rv1a_board)->raise_hook_interrupt();
    ASSERT_EQ(Rv1Board::hook_interrupt.countdown, 2);

    // A new Rave Racer board (another leaf) continues the count; the other families have their own.
    const auto board = fixture.build(rv2_board);
    // Building the second board leaves the count alone. Both use one fixture, since a second
    // fixture would set it back to 0.
    EXPECT_EQ(Rv1Board::hook_interrupt.countdown, 2);
    EXPECT_EQ(Rv1Board::frame_interrupt.countdown, 0);
    EXPECT_EQ(Rr1Board::hook_interrupt.countdown, 0);
    CpuCore::set_sr(0x2000);
    cpu_state.pending_interrupt = 0;
    board->raise_hook_interrupt();
    // The two calls take the countdown from 2 to 0 without raising, and the third finds 0 and
    // raises.
    board->raise_hook_interrupt();
    EXPECT_EQ(cpu_state.pending_interrupt, 0u);
    board->raise_hook_interrupt();
    EXPECT_EQ(cpu_state.pc, program_label("level5"));
}

}  // namespace
