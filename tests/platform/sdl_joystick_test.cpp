/*
 * Checks SdlJoystick against virtual joysticks that the tests move by hand. The fixture starts the
 * SDL joystick system first; a test then attaches a VirtualJoystick, opens it by its device index,
 * changes its axes and buttons, and reads the state after a poll, which brings the new values in.
 * The later tests follow a joystick through unplugging, return and release.
 */
#include "platform/sdl_joystick.h"

#include <gtest/gtest.h>

#include "platform/sdl_joystick_system.h"
#include "tests/platform/virtual_joystick.h"

namespace {

class SdlJoystickTest : public testing::Test {
protected:
    void SetUp() override {
        system = SdlJoystickSystem::start();
        ASSERT_NE(system, nullptr);
    }

    std::shared_ptr<SdlJoystickSystem> system;
};

TEST_F(SdlJoystickTest, ReportsItsAxesAndButtonsUpToTheStateSize) {
    // More than the state holds: of 10 axes and 40 buttons, 8 and 32 are reported.
    VirtualJoystick wheel("wheel", 10, 40);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->axis_count(), 8);
    EXPECT_EQ(joystick->button_count(), 32);
    EXPECT_EQ(joystick->instance_name(), joystick->product_name());
}

TEST_F(SdlJoystickTest, AxesAreScaledOntoTheirRange) {
    VirtualJoystick wheel("wheel", 8, 4);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    for (int axis = 0; axis < 8; ++axis) ASSERT_TRUE(joystick->set_range(axis, -4096, 4096));
    // The range is an eighth of SDL's, so 1000 becomes 125 and 8 becomes 1, while -1 comes out as
    // 0. Both ends are reached exactly: 32767 gives 4096, not 4095.
    const Sint16 values[8] = {-32768, 32767, 0, 16384, -16384, 8, -1, 1000};
    const int expected[8] = {-4096, 4096, 0, 2048, -2048, 1, 0, 125};
    for (int axis = 0; axis < 8; ++axis) wheel.set_axis(axis, values[axis]);
    // A joystick that was just opened can be polled without a call to acquire.
    ASSERT_TRUE(joystick->poll());
    for (int axis = 0; axis < 8; ++axis) {
        EXPECT_EQ(joystick->state().axes[static_cast<std::size_t>(axis)], expected[axis]) << "axis " << axis;
    }
}

TEST_F(SdlJoystickTest, AnAxisWithoutRangeReadsSdlsOwnValues) {
    VirtualJoystick wheel("wheel", 2, 0);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    wheel.set_axis(0, -32768);
    wheel.set_axis(1, 12345);
    ASSERT_TRUE(joystick->poll());
    EXPECT_EQ(joystick->state().axes[0], -32768);
    EXPECT_EQ(joystick->state().axes[1], 12345);
}

TEST_F(SdlJoystickTest, RangesOutsideTheEightAxesOrUpsideDownAreRefused) {
    VirtualJoystick wheel("wheel", 2, 0);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    // 8 is one past the last axis of the state.
    EXPECT_FALSE(joystick->set_range(8, -4096, 4096));
    EXPECT_FALSE(joystick->set_range(-1, -4096, 4096));
    EXPECT_FALSE(joystick->set_range(0, 4096, -4096));
}

TEST_F(SdlJoystickTest, ButtonsSetBitSevenWhileDown) {
    VirtualJoystick wheel("wheel", 0, 12);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    wheel.set_button(0, true);
    wheel.set_button(11, true);
    ASSERT_TRUE(joystick->poll());
    EXPECT_EQ(joystick->state().buttons[0], BUTTON_DOWN);
    EXPECT_EQ(joystick->state().buttons[1], 0);
    EXPECT_EQ(joystick->state().buttons[11], BUTTON_DOWN);
    wheel.set_button(0, false);
    ASSERT_TRUE(joystick->poll());
    EXPECT_EQ(joystick->state().buttons[0], 0);
}

TEST_F(SdlJoystickTest, UnpluggedFailsUntilItComesBack) {
    VirtualJoystick wheel("wheel", 2, 2);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    ASSERT_TRUE(joystick->set_range(0, -4096, 4096));
    ASSERT_TRUE(joystick->poll());

    wheel.unplug();
    EXPECT_FALSE(joystick->poll());
    EXPECT_FALSE(joystick->acquire());

    wheel.plug();
    // Set after plugging in, since plug attaches a fresh device.
    wheel.set_axis(0, 32767);
    wheel.set_button(1, true);
    // acquire has to find the returned joystick itself: it may have come back under another device
    // index, and nothing passes that index on.
    ASSERT_TRUE(joystick->acquire());
    ASSERT_TRUE(joystick->poll());
    EXPECT_EQ(joystick->state().axes[0], 4096) << "the range outlives the unplugging";
    EXPECT_EQ(joystick->state().buttons[1], BUTTON_DOWN);
}

TEST_F(SdlJoystickTest, ADifferentJoystickIsNotTakenForTheUnpluggedOne) {
    auto wheel = std::make_unique<VirtualJoystick>("wheel", 2, 2);
    const auto joystick = SdlJoystick::open(system, wheel->device_index);
    ASSERT_NE(joystick, nullptr);
    // Destroying the wheel detaches it, so the pad may get the device index it had; the index
    // alone must not count as a match.
    wheel.reset();
    VirtualJoystick other("pad", 4, 8);
    EXPECT_FALSE(joystick->acquire());
    EXPECT_FALSE(joystick->poll());
}

TEST_F(SdlJoystickTest, UnacquiredUntilAcquiredAgain) {
    VirtualJoystick wheel("wheel", 1, 1);
    const auto joystick = SdlJoystick::open(system, wheel.device_index);
    ASSERT_NE(joystick, nullptr);
    // Releasing is not unplugging: the device stays attached, so acquire succeeds at once.
    EXPECT_TRUE(joystick->unacquire());
    EXPECT_FALSE(joystick->poll());
    EXPECT_TRUE(joystick->acquire());
    EXPECT_TRUE(joystick->poll());
}

TEST_F(SdlJoystickTest, OpeningANonexistentDeviceFails) {
    // device_count() is already one past the last valid index.
    EXPECT_EQ(SdlJoystick::open(system, system->device_count() + 3), nullptr);
}

}  // namespace
