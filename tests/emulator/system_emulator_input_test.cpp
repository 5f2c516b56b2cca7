/*
 * Checks what each pass sends to the board for the wheel, pedals, buttons and test switch, and how
 * the pause key stops and resumes the CPU. Fake devices are set first, then a pass is run and the
 * recording board's log is compared. The test switch and pause act on a new press, so the tests
 * release the key between presses where they want a second one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/emulator/system_emulator_fixture.h"

namespace {

using Input = RecordingBoard::Input;

constexpr int key_1 = 0x02, key_2 = 0x03, key_q = 0x10, key_t = 0x14, key_s = 0x1F, key_v = 0x2F, key_c = 0x2E,
              key_up = 0xC8, key_down = 0xD0;

// The inputs of one pass with every control at rest: centred steering, both pedals released.
const std::vector<Input> inputs_at_rest{
    {INPUT_HANDLE, 0},      {INPUT_GAS, -256},          {INPUT_BRAKE, -256},  {INPUT_SHIFT_UP, 0},
    {INPUT_SHIFT_UP_2, 0},  {INPUT_SHIFT_DOWN, 0},      {INPUT_SHIFT_DOWN_2, 0}, {INPUT_VIEW_CHANGE, 0},
    {INPUT_TEST, 0},        {INPUT_SERVICE, 0},         {INPUT_COIN1, 0},     {INPUT_COIN2, 0},
};

class SystemEmulatorInputTest : public SystemEmulatorTest {
protected:
    // The base fixture is complete before this runs. The reference is valid only while
    // emulator->board holds this board, so a test here must not call start again.
    SystemEmulatorInputTest() : board(start_recording()) {}

    // The inputs the board was sent in one pass.
    std::vector<Input> pass_inputs() {
        board.inputs.clear();
        emulator->run_frame();
        return board.inputs;
    }

    // Every call runs a whole pass, so two calls in a row look at two different passes.
    int sent(BoardInput type) {
        for (const Input& input : pass_inputs())
            if (input.type == type) return input.value;
        ADD_FAILURE() << "input " << type << " not sent";
        // Adding a failure does not leave the function, so a value is still needed; no test here
        // expects -1.
        return -1;
    }

    RecordingBoard& board;
};

TEST_F(SystemEmulatorInputTest, EveryPassSendsEveryControlInOrder) {
    EXPECT_EQ(pass_inputs(), inputs_at_rest);
}

TEST_F(SystemEmulatorInputTest, AxesAreSentTimes256CappedAtOneAndTruncatedTowardZero) {
    struct Case {
        int reading;  // of 4096
        int sent;
    };
    // 5325 / 4096 is about 1.3 and is capped to 1, giving 256. 1000 / 4096 * 256 = 62.4 or so up
    // to 62.5 gives 62, and the negative reading gives -62, where rounding down would give -63.
    for (const Case c : {Case{5325, 256}, Case{4096, 256}, Case{2048, 128}, Case{1000, 62}, Case{-1000, -62},
                         Case{-4096, -256}}) {
        SCOPED_TRACE(c.reading);
        window.joystick.move_axis(0, c.reading);
        EXPECT_EQ(sent(INPUT_HANDLE), c.sent);
    }
}

TEST_F(SystemEmulatorInputTest, APressedPedalIsSentAsFull) {
    window.keyboard.press(key_c);
    // A pedal runs from -256 released to 256 full, unlike a button's 0 and 1.
    EXPECT_EQ(sent(INPUT_GAS), 256);
    EXPECT_EQ(sent(INPUT_BRAKE), -256);
}

TEST_F(SystemEmulatorInputTest, ButtonsAreSentAsOneWhilePressed) {
    struct Case {
        int key;
        std::vector<BoardInput> pressed;
    };
    // The down key shifts up and the up key shifts down, and each shift goes out on two inputs.
    const Case cases[] = {
        {key_down, {INPUT_SHIFT_UP, INPUT_SHIFT_UP_2}}, {key_up, {INPUT_SHIFT_DOWN, INPUT_SHIFT_DOWN_2}},
        {key_v, {INPUT_VIEW_CHANGE}}, {key_q, {INPUT_SERVICE}}, {key_1, {INPUT_COIN1}}, {key_2, {INPUT_COIN2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        window.keyboard.press(c.key);
        // Starting from the full list at rest means that any other input that changes also fails
        // the case.
        std::vector<Input> expected = inputs_at_rest;
        for (Input& input : expected) {
            if (std::find(c.pressed.begin(), c.pressed.end(), input.type) != c.pressed.end()) input.value = 1;
        }
        EXPECT_EQ(pass_inputs(), expected);
        // Without the release the next case would see two keys held.
        window.keyboard.release(c.key);
    }
}

TEST_F(SystemEmulatorInputTest, EachPressOfTheTestButtonFlipsTheTestSwitch) {
    const bool held[] = {true, true, false, false, true, true, false, true};
    std::vector<int> switch_states;
    for (const bool pressed : held) {
        if (pressed) {
            window.keyboard.press(key_t);
        } else {
            window.keyboard.release(key_t);
        }
        switch_states.push_back(sent(INPUT_TEST));
    }
    // The switch flips in passes 1, 5 and 8, where the key goes from released to held; holding or
    // releasing it leaves the switch as it was.
    EXPECT_EQ(switch_states, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 1}));
}

TEST_F(SystemEmulatorInputTest, TheJoysticksTestButtonFlipsItToo) {
    window.joystick.press(0);
    EXPECT_EQ(sent(INPUT_TEST), 1);
    window.joystick.release(0);
    EXPECT_EQ(sent(INPUT_TEST), 1);
}

// Adds the pause key to the input fixture and runs whole passes, drawing included, reporting
// whether the board was asked for any CPU time.
class SystemEmulatorPauseTest : public SystemEmulatorInputTest {
protected:
    // One pass with the pause key held or not; true when the CPU ran in it.
    bool pass_with_pause(bool pressed) {
        if (pressed) {
            window.keyboard.press(key_s);
        } else {
            window.keyboard.release(key_s);
        }
        board.requests.clear();
        board.inputs.clear();
        pass();
        return !board.requests.empty();
    }
};

TEST_F(SystemEmulatorPauseTest, APressPausesFromThatPassAndASecondResumesOnTheThirtyFirstPass) {
    window.statuses.clear();
    ASSERT_TRUE(pass_with_pause(false));
    const int frames_before = board.frame_interrupts;
    EXPECT_FALSE(pass_with_pause(true));
    EXPECT_EQ(window.statuses.back(), "pause");
    // -1 means paused until the next press, 0 running, and a positive value counts down to the
    // resume.
    EXPECT_EQ(emulator->pause_countdown, -1);
    for (int pass = 0; pass < 10; ++pass) {
        EXPECT_FALSE(pass_with_pause(false));
        // Inputs are still polled and sent, nothing is drawn.
        EXPECT_EQ(board.inputs.size(), inputs_at_rest.size());
    }
    EXPECT_EQ(board.frame_interrupts, frames_before);
    EXPECT_EQ(emulator->pause_countdown, -1);

    // Counting the pass of the second press as the first, the CPU runs again in the 31st.
    int passes = 1;
    EXPECT_FALSE(pass_with_pause(true));
    EXPECT_EQ(window.statuses.back(), "ready?");
    while (!pass_with_pause(false) && passes < 100) ++passes;
    // The pass that ran the CPU ended the loop uncounted, hence the 1. At 17 a pass, 500 has 7
    // left after 29 passes and runs out in the 30th, so the CPU runs in the 31st.
    EXPECT_EQ(passes + 1, 31);
    EXPECT_EQ(emulator->pause_countdown, 0);
    // The pass that ends the countdown draws the last completed frame once more.
    EXPECT_EQ(board.frame_interrupts, frames_before + 2);
}

TEST_F(SystemEmulatorPauseTest, HoldingPauseDoesNotResume) {
    pass_with_pause(true);
    // 40 passes outlast the 30 of a countdown, so a resume started by holding the key would show
    // up as a CPU run.
    for (int pass = 0; pass < 40; ++pass) EXPECT_FALSE(pass_with_pause(true));
    EXPECT_EQ(emulator->pause_countdown, -1);
}

TEST_F(SystemEmulatorPauseTest, APressWhileResumingChangesNothing) {
    pass_with_pause(true);
    pass_with_pause(false);
    pass_with_pause(true);
    pass_with_pause(false);
    window.statuses.clear();
    EXPECT_FALSE(pass_with_pause(true));
    EXPECT_TRUE(window.statuses.empty());
    // The pass of the second press already takes 17, then the release and the third press take 17
    // each, leaving 449; a restarted countdown would be higher.
    EXPECT_EQ(emulator->pause_countdown, 500 - 3 * 17);
}

TEST_F(SystemEmulatorPauseTest, NothingIsDrawnOrWrittenWhilePaused) {
    pass_with_pause(true);
    bus().write(0x70000004, 1, 4);
    const std::size_t context_calls = window.context().calls().size();
    emulator->render_frame();
    // A running render step would have cleared this byte, so the 1 shows that it returned before
    // touching the board.
    EXPECT_EQ(bus().read(0x70000007, 1), 1u);
    EXPECT_EQ(window.context().calls().size(), context_calls);
}

}  // namespace
