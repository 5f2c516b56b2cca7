/*
 * Checks how an input system describes, polls, reacquires and releases its devices, using scripted
 * ones. Each test installs its devices first, then changes them through the references it kept and
 * calls poll, acquire or release. Joysticks are handled in the order they were added, and a
 * failure at one ends the call before the later ones are reached.
 */
#include "input/input_system.h"

#include <gtest/gtest.h>

#include "tests/input/fake_devices.h"

namespace {

TEST(InputSystemDevices, AreNamedOnTheDebugOutputAndAcquired) {
    FakeDevices devices;
    devices.add_keyboard();
    FakeJoystick& wheel = devices.add_joystick("wheel");
    FakeJoystick& pad = devices.add_joystick("pad");
    InputSystem input;
    // Capture has to start before install, because the names are printed during it.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(devices.install(input));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Joystick Device:wheel:wheel product\nJoystick Device:pad:pad product\n");
    EXPECT_EQ(wheel.acquisitions, 1);
    EXPECT_EQ(pad.acquisitions, 1);
    ASSERT_EQ(input.joysticks.size(), 2u);
    EXPECT_EQ(input.first_joystick()->instance_name, "wheel");
    EXPECT_NE(input.keyboard, nullptr);
}

TEST(InputSystemDevices, AxesPresentAndButtonCountUpToTheState) {
    FakeDevices devices;
    devices.add_joystick("many", 11, 40);
    devices.add_joystick("few", 3, 5);
    InputSystem input;
    ASSERT_TRUE(devices.install(input));
    const JoystickDevice& many = *input.joysticks[0];
    const JoystickDevice& few = *input.joysticks[1];
    // The count is capped at the 32 buttons a state holds: 40 becomes 32, while 5 stays 5.
    EXPECT_EQ(many.button_count, 32);
    EXPECT_EQ(few.button_count, 5);
    for (int axis = 0; axis < 8; ++axis) {
        EXPECT_TRUE(many.has_axis[static_cast<std::size_t>(axis)]);
        // With 3 axes, entries 0 to 2 are true and 3 to 7 false; the 11 axes of the other joystick
        // fill all 8 entries.
        EXPECT_EQ(few.has_axis[static_cast<std::size_t>(axis)], axis < 3);
    }
}

TEST(InputSystemPoll, CopiesTheKeyboardAndTheJoysticks) {
    FakeDevices devices;
    FakeKeyboard& keyboard = devices.add_keyboard();
    FakeJoystick& wheel = devices.add_joystick("wheel");
    InputSystem input;
    ASSERT_TRUE(devices.install(input));
    keyboard.press(0xCB);
    wheel.move_axis(7, -300);
    wheel.press(31);
    EXPECT_FALSE(input.keyboard->key_pressed(0xCB)) << "the state is the one of the last poll";
    EXPECT_TRUE(input.poll());
    EXPECT_TRUE(input.keyboard->key_pressed(0xCB));
    EXPECT_FALSE(input.keyboard->key_pressed(0xCD));
    // Numbers outside the key table read as not pressed, on both sides of it.
    EXPECT_FALSE(input.keyboard->key_pressed(256));
    EXPECT_FALSE(input.keyboard->key_pressed(-1));
    EXPECT_EQ(input.first_joystick()->axis[7], -300);
    EXPECT_FALSE(input.first_joystick()->button_pressed(31)) << "the wheel has only 16 buttons";
    EXPECT_FALSE(input.first_joystick()->button_pressed(32));
}

TEST(InputSystemPoll, ALostJoystickIsTakenAgain) {
    FakeDevices devices;
    FakeJoystick& wheel = devices.add_joystick("wheel");
    InputSystem input;
    ASSERT_TRUE(devices.install(input));
    // Only poll fails here, as acquire still succeeds and plugs the device in again. One call to
    // input.poll therefore loses the wheel, takes it back and reads it, which raises the
    // acquisitions from the 1 made by install to 2.
    wheel.plugged = false;
    wheel.move_axis(0, 1000);
    EXPECT_TRUE(input.poll());
    EXPECT_EQ(wheel.acquisitions, 2);
    EXPECT_EQ(input.first_joystick()->axis[0], 1000);
}

TEST(InputSystemPoll, AJoystickThatCannotBeReadIsCentredWithNoButtonDown) {
    FakeDevices devices;
    FakeJoystick& wheel = devices.add_joystick("wheel");
    FakeJoystick& pad = devices.add_joystick("pad");
    InputSystem input;
    ASSERT_TRUE(devices.install(input));
    wheel.move_axis(0, 4096);
    wheel.press(2);
    // This poll fills the axis and button with non-zero values, so the zeros checked later show
    // that a failed poll clears them.
    ASSERT_TRUE(input.poll());
    ASSERT_TRUE(input.first_joystick()->button_pressed(2));

    wheel.plugged = false;
    wheel.acquire_succeeds = false;
    const int pad_polls = pad.polls;
    EXPECT_FALSE(input.poll());
    EXPECT_EQ(pad.polls, pad_polls) << "polling stops at the first joystick that fails";
    EXPECT_EQ(input.first_joystick()->axis[0], 0);
    EXPECT_FALSE(input.first_joystick()->button_pressed(2));

    wheel.acquire_succeeds = true;  // plugged in again
    EXPECT_TRUE(input.poll());
    // The fake kept its reading while it was unplugged, so the first poll that succeeds brings the
    // same values back.
    EXPECT_EQ(input.first_joystick()->axis[0], 4096);
    EXPECT_TRUE(input.first_joystick()->button_pressed(2));
}

TEST(InputSystemAcquire, StopsAtTheFirstJoystickThatFails) {
    FakeDevices devices;
    FakeJoystick& wheel = devices.add_joystick("wheel");
    FakeJoystick& pad = devices.add_joystick("pad");
    InputSystem input;
    ASSERT_TRUE(devices.install(input));
    wheel.acquire_succeeds = false;
    EXPECT_FALSE(input.acquire());
    // The one acquisition is from install; the failed call returned before it came to the pad.
    EXPECT_EQ(pad.acquisitions, 1);
    wheel.acquire_succeeds = true;
    EXPECT_TRUE(input.acquire());
    EXPECT_EQ(pad.acquisitions, 2);
}

TEST(InputSystemRelease, LeavesNoDevice) {
    FakeDevices devices;
    devices.add_keyboard();
    devices.add_joystick("wheel");
    InputSystem input;
    ASSERT_TRUE(devices.install(input));
    input.release();
    EXPECT_EQ(input.keyboard, nullptr);
    EXPECT_EQ(input.first_joystick(), nullptr);
    // With no device left nothing can fail, so poll reports success.
    EXPECT_TRUE(input.poll());
}

}  // namespace
