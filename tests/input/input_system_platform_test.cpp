/*
 * Runs an input system on the real platform sources: Qt key events sent to an offscreen window and
 * an SDL virtual joystick, both read back through a ControlMap. The first test needs a process
 * without a Qt application, so it stands before the one that creates it, since that application
 * lives until exit.
 */
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "input/control_map.h"
#include "input/input_system.h"
#include "tests/platform/offscreen_application.h"
#include "tests/platform/virtual_joystick.h"

namespace {

TEST(InputSystemOnThePlatform, FailsWithoutAQtApplication) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "this program already runs a Qt application";
    InputSystem input;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(input.init());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "IDirectInput7::CreateDeviceEx FAILED\n");
}

TEST(InputSystemOnThePlatform, ReadsTheQtKeyboardAndTheSdlJoystick) {
    offscreen_application();
    QWindow picture;
    picture.show();
    InputSystem input;
    ASSERT_TRUE(input.init());
    // A virtual joystick needs SDL's joystick subsystem, which the first input system started; the
    // second one finds the joystick at its start.
    VirtualJoystick wheel("wheel", 3, 12);
    InputSystem with_wheel;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(with_wheel.init());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Joystick Device:wheel:wheel\n");
    ControlMap map;
    ASSERT_TRUE(map.attach(with_wheel));

    // Half of the negative travel: -16384 / 32768 is -0.5.
    wheel.set_axis(0, -16384);
    EXPECT_TRUE(with_wheel.poll());
    EXPECT_FLOAT_EQ(map.axis_value(AXIS_HANDLE), -0.5f);
    EXPECT_EQ(map.axis_value(AXIS_GAS), -1.0f);

    QTest::keyPress(&picture, Qt::Key_Left);
    wheel.set_button(2, true);
    EXPECT_TRUE(with_wheel.poll());
    // The held key wins over the wheel, which still stands at -0.5.
    EXPECT_EQ(map.axis_value(AXIS_HANDLE), -1.0f);
    EXPECT_EQ(map.axis_value(AXIS_GAS), 1.0f);
    // Released before the wheel is unplugged, or the key would go on holding the handle at -1
    // instead of letting it fall to 0.
    QTest::keyRelease(&picture, Qt::Key_Left);

    wheel.unplug();
    EXPECT_FALSE(with_wheel.poll());
    EXPECT_EQ(map.axis_value(AXIS_HANDLE), 0.0f);
    EXPECT_EQ(map.axis_value(AXIS_GAS), -1.0f) << "the pedal's button no longer counts as down";

    wheel.plug();
    wheel.set_axis(0, 32767);
    EXPECT_TRUE(with_wheel.poll());
    EXPECT_EQ(map.axis_value(AXIS_HANDLE), 1.0f) << "found again, with its range";
}

}  // namespace
