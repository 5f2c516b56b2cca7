/*
 * Checks how joystick and keyboard readings become the values of the control slots. Input flows
 * from the fake devices through a poll of the input system into the map, which merges the
 * joystick's part with the keyboard's. Attaching the map gives the first joystick its axis ranges
 * and the slots their default bindings; loading settings then replaces the joystick part of them.
 * The fixture keeps one such chain ready, and tests of unusual devices build their own.
 */
#include "input/control_map.h"

#include <array>

#include <gtest/gtest.h>

#include "bus/emulation_error.h"
#include "input/input_system.h"
#include "settings/default_settings.h"
#include "settings/parameter_file.h"
#include "tests/input/fake_devices.h"

namespace {

constexpr int key_esc = 0x01, key_1 = 0x02, key_2 = 0x03, key_q = 0x10, key_t = 0x14, key_s = 0x1F, key_f = 0x21,
              key_g = 0x22, key_h = 0x23, key_j = 0x24, key_z = 0x2C, key_x = 0x2D, key_c = 0x2E, key_v = 0x2F,
              key_up = 0xC8, key_left = 0xCB, key_right = 0xCD, key_down = 0xD0;
// Also the value of an unbound key in a binding, so the case tables use it for "no key".
constexpr int no_key = -1;

class ControlMapTest : public testing::Test {
protected:
    ControlMapTest() : keyboard(devices.add_keyboard()), wheel(devices.add_joystick("wheel")) {}

    void SetUp() override {
        // Devices must be in the input system before the map attaches to it, since attaching looks
        // for the joystick there. A failure here skips the test's body.
        ASSERT_TRUE(devices.install(input));
        ASSERT_TRUE(map.attach(input));
    }

    // The state the map reads is the one of the last poll, as in a frame.
    float axis(int slot) {
        input.poll();
        return map.axis_value(slot);
    }
    bool button(int slot) {
        input.poll();
        return map.button_state(slot);
    }

    // Starts from a full set of defaults each time, because loading throws on a missing key. An
    // earlier bind in the same test therefore does not stay in the settings. The key is relative
    // to the joystick node.
    void bind(const char* key, const char* text) {
        settings.create_new();
        write_default_settings(settings);
        settings.change_node("/general/control/joystick");
        settings.set_string(key, text);
        map.load_bindings(settings);
    }

    // Keep this first: the two references below are set from it, and members are built in the
    // order of declaration. Being destroyed last, it also outlives the input system and the map
    // that read from it.
    FakeDevices devices;
    FakeKeyboard& keyboard;
    FakeJoystick& wheel;
    InputSystem input;
    ControlMap map;
    ParameterFile settings;
};

TEST(ControlMapCreated, BindsNothingButButtonNumbers) {
    const ControlMap map;
    for (int slot = 0; slot < ControlMap::slot_count; ++slot) {
        const AxisBinding& axis = map.axes[static_cast<std::size_t>(slot)];
        EXPECT_FALSE(axis.from_buttons);
        EXPECT_EQ(axis.axis, 0);
        EXPECT_EQ(axis.key_plus, no_key);
        EXPECT_EQ(axis.key_minus, no_key);
        EXPECT_EQ(axis.button_plus, -1);
        const ButtonBinding& button = map.buttons[static_cast<std::size_t>(slot)];
        EXPECT_FALSE(button.from_axis);
        // Before attaching, each slot simply has the button of its own number.
        EXPECT_EQ(button.button, slot);
        EXPECT_EQ(button.key, no_key);
        // Not attached: nothing to read.
        EXPECT_EQ(map.axis_value(slot), 0.0f);
        EXPECT_FALSE(map.button_state(slot));
    }
}

// Uses its own devices, as the joystick needs only three axes: one range call for each, and none
// for the second joystick.
TEST_F(ControlMapTest, AttachRangesEveryAxisOfTheFirstJoystick) {
    FakeDevices two;
    FakeJoystick& first = two.add_joystick("first", 3);
    FakeJoystick& second = two.add_joystick("second", 8);
    InputSystem both;
    ASSERT_TRUE(two.install(both));
    ControlMap other;
    EXPECT_TRUE(other.attach(both));
    const std::vector<FakeJoystick::RangeCall> expected{{0, -4096, 4096}, {1, -4096, 4096}, {2, -4096, 4096}};
    EXPECT_EQ(first.ranges, expected);
    EXPECT_TRUE(second.ranges.empty());
}

TEST_F(ControlMapTest, AFailingRangeEndsTheRanging) {
    FakeDevices one;
    FakeJoystick& refusing = one.add_joystick("refusing", 8);
    refusing.range_accepted = false;
    InputSystem system;
    ASSERT_TRUE(one.install(system));
    ControlMap other;
    EXPECT_TRUE(other.attach(system));
    // Seven more axes would follow, but the first refusal ends the loop. Attaching still succeeds.
    EXPECT_EQ(refusing.ranges.size(), 1u);
}

TEST_F(ControlMapTest, DefaultAnalogSlotsReadTheirAxes) {
    // Distinct positive readings tell the axes apart: X, Y, Z, RX, RY, RZ, S0, S1.
    for (int index = 0; index < 8; ++index) wheel.move_axis(index, 400 * (index + 1));
    // The axis each slot reads by default, with -1 for slots that read no axis and are passed
    // over. Slot 5 reads axis 5, moved to 2400, and so expects 2400 / 4096, about 0.586.
    const std::array<int, ControlMap::slot_count> axis_of_slot{0, -1, -1, 1, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int slot = 0; slot < ControlMap::slot_count; ++slot) {
        const int index = axis_of_slot[static_cast<std::size_t>(slot)];
        if (index < 0) continue;
        EXPECT_FLOAT_EQ(axis(slot), 400.0f * static_cast<float>(index + 1) / 4096.0f) << "slot " << slot;
    }
}

// Without keys the keyboard part is 0, and -2048 is -0.5, which is below it, so 0 wins. The
// steering slot merges differently and keeps its -0.5.
TEST_F(ControlMapTest, AxisSlotsWithoutKeysReadANegativeAxisAsTheKeyboardsZero) {
    // The merge takes the joystick only when it is not below the keyboard part.
    wheel.move_axis(1, -2048);
    EXPECT_EQ(axis(3), 0.0f);
}

struct PedalCase {
    int slot;
    int button;
    int key;
};

// A released pedal reads -1, not 0. The button is let go before the key is pressed, so each is
// shown to work alone.
TEST_F(ControlMapTest, PedalsReadMinusOneReleasedAndPlusOnePressed) {
    for (const PedalCase& pedal : {PedalCase{AXIS_GAS, 2, key_c}, PedalCase{AXIS_BRAKE, 3, key_x}}) {
        EXPECT_EQ(axis(pedal.slot), -1.0f);
        wheel.press(pedal.button);
        EXPECT_EQ(axis(pedal.slot), 1.0f);
        wheel.release(pedal.button);
        keyboard.press(pedal.key);
        EXPECT_EQ(axis(pedal.slot), 1.0f);
        keyboard.release(pedal.key);
    }
}

struct SteeringCase {
    int joystick;
    int key;
    float expected;
};

// The part with the greater magnitude wins: a key counts as 1 and beats the joystick's -0.5. In a
// tie the key wins too, as full right on the joystick with the left key reads -1.
TEST_F(ControlMapTest, SteeringReadsTheJoystickUnlessAKeyIsPressedHarder) {
    const SteeringCase cases[] = {
        {1229, no_key, 1229 / 4096.0f},  // 0.3
        {1229, key_right, 1.0f},         {0, key_left, -1.0f},
        {-2048, key_right, 1.0f},        {-2048, no_key, -0.5f},
        {4096, key_left, -1.0f},         {0, no_key, 0.0f},
    };
    for (const SteeringCase& steering : cases) {
        wheel.move_axis(0, steering.joystick);
        // no_key is not a key code, so it must not reach the keyboard.
        if (steering.key != no_key) keyboard.press(steering.key);
        EXPECT_FLOAT_EQ(axis(AXIS_HANDLE), steering.expected) << steering.joystick << " and key " << steering.key;
        if (steering.key != no_key) keyboard.release(steering.key);
    }
}

// The two keys do not cancel out to 0.
TEST_F(ControlMapTest, BothSteeringKeysPressedReadRight) {
    keyboard.press(key_left);
    keyboard.press(key_right);
    EXPECT_EQ(axis(AXIS_HANDLE), 1.0f);
}

struct ButtonDefault {
    int button;
    int key;
};

TEST_F(ControlMapTest, DefaultButtonSlotsReadTheirButtonOrKey) {
    // In slot order. Some buttons serve two slots, such as 11 for slots 1 and 4, so each slot is
    // read by itself while its button is down.
    constexpr std::array<ButtonDefault, ControlMap::slot_count> defaults{{
        {0, key_esc}, {11, no_key}, {8, key_1}, {9, key_2}, {11, key_s}, {4, key_z}, {12, key_f}, {14, key_g},
        {15, key_h}, {13, key_j}, {7, key_down}, {6, key_up}, {0, key_t}, {1, key_q}, {5, key_v}, {15, no_key},
    }};
    for (int slot = 0; slot < ControlMap::slot_count; ++slot) {
        const ButtonDefault& binding = defaults[static_cast<std::size_t>(slot)];
        EXPECT_FALSE(button(slot)) << "slot " << slot;
        wheel.press(binding.button);
        EXPECT_TRUE(button(slot)) << "slot " << slot;
        wheel.release(binding.button);
        if (binding.key != no_key) {
            keyboard.press(binding.key);
            EXPECT_TRUE(button(slot)) << "slot " << slot;
            keyboard.release(binding.key);
        }
        // Both inputs are up again, so this shows that nothing latches and leaves the wheel clean
        // for the next slot.
        EXPECT_FALSE(button(slot)) << "slot " << slot;
    }
}

// The text moves the pedal from button 2 to button 5; the key is not part of the settings.
TEST_F(ControlMapTest, SettingsBindTheJoystickOnly) {
    bind("axis/gas", "5");
    EXPECT_EQ(axis(AXIS_GAS), -1.0f);
    wheel.press(5);
    EXPECT_EQ(axis(AXIS_GAS), 1.0f);
    wheel.release(5);
    keyboard.press(key_c);
    EXPECT_EQ(axis(AXIS_GAS), 1.0f) << "the keyboard binding stays";
}

TEST_F(ControlMapTest, AnInvertedSteeringAxis) {
    bind("axis/handle", "-X");
    wheel.move_axis(0, 1024);
    // 1024 / 4096 is 0.25, with its sign turned.
    EXPECT_FLOAT_EQ(axis(AXIS_HANDLE), -0.25f);
}

// 0.5 is a threshold of 2048. Above means strictly above, so 2048 itself is not pressed but 2049
// is. With the minus sign the button is the exact opposite, pressed at 2048 and below.
TEST_F(ControlMapTest, AButtonOnAnAxisAboveOrBelowItsThreshold) {
    bind("button/view_change", "Z0.5");
    wheel.move_axis(2, 2048);
    EXPECT_FALSE(button(BUTTON_VIEW_CHANGE));
    wheel.move_axis(2, 2049);
    EXPECT_TRUE(button(BUTTON_VIEW_CHANGE));

    bind("button/view_change", "-Z0.5");
    // The wheel still stands at 2049 from the check before.
    EXPECT_FALSE(button(BUTTON_VIEW_CHANGE));
    wheel.move_axis(2, 2048);
    EXPECT_TRUE(button(BUTTON_VIEW_CHANGE));
    wheel.move_axis(2, -4096);
    EXPECT_TRUE(button(BUTTON_VIEW_CHANGE));
}

// No default button reads an axis, so from_axis and the threshold of 0.25 * 4096 = 1024 can only
// come from the text under that key.
TEST_F(ControlMapTest, EverySettingsKeyBindsItsSlot) {
    struct KeySlot {
        const char* key;
        int slot;
    };
    const KeySlot keys[] = {
        {"coin1", BUTTON_COIN1},   {"coin2", BUTTON_COIN2},     {"pause", BUTTON_PAUSE},
        {"clutch", BUTTON_CLUTCH}, {"shift1", BUTTON_SHIFT1},   {"shift2", BUTTON_SHIFT2},
        {"shift3", BUTTON_SHIFT3}, {"shift4", BUTTON_SHIFT4},   {"shift_up", BUTTON_SHIFT_UP},
        {"shift_down", BUTTON_SHIFT_DOWN}, {"test", BUTTON_TEST}, {"service", BUTTON_SERVICE},
        {"view_change", BUTTON_VIEW_CHANGE},
    };
    for (const KeySlot& entry : keys) {
        bind((std::string("button/") + entry.key).c_str(), "RY0.25");
        EXPECT_TRUE(map.buttons[static_cast<std::size_t>(entry.slot)].from_axis) << entry.key;
        EXPECT_EQ(map.buttons[static_cast<std::size_t>(entry.slot)].threshold, 1024) << entry.key;
    }
    bind("axis/brake", "S1");
    EXPECT_EQ(map.axes[AXIS_BRAKE].axis, 7);
    EXPECT_FALSE(map.axes[AXIS_BRAKE].from_buttons);
}

TEST_F(ControlMapTest, TheDefaultSettingsGiveTheDefaultBindings) {
    // A copy of the bindings as attaching set them, taken before the settings are loaded over
    // them.
    const ControlMap attached = map;
    // X is what the steering reads anyway, so this loads the plain defaults.
    bind("axis/handle", "X");
    for (int slot = 0; slot < ControlMap::slot_count; ++slot) {
        const auto& expected = attached.buttons[static_cast<std::size_t>(slot)];
        const auto& loaded = map.buttons[static_cast<std::size_t>(slot)];
        EXPECT_EQ(loaded.button, expected.button) << "slot " << slot;
        EXPECT_EQ(loaded.from_axis, expected.from_axis) << "slot " << slot;
    }
    EXPECT_EQ(map.axes[AXIS_GAS].button_plus, 2);
    EXPECT_EQ(map.axes[AXIS_BRAKE].button_plus, 3);
}

// Button 8 is the slot's default from attaching; the empty text leaves it there.
TEST_F(ControlMapTest, AnEmptyBindingKeepsTheSlot) {
    bind("button/coin1", "");
    EXPECT_EQ(map.buttons[BUTTON_COIN1].button, 8);
}

// Only the steering key is present, so loading fails at one of the others instead of keeping that
// slot's default.
TEST_F(ControlMapTest, AMissingBindingKeyIsAnError) {
    settings.create_new();
    settings.set_string("/version", "2");
    settings.set_string("/general/control/joystick/axis/handle", "X");
    EXPECT_THROW(map.load_bindings(settings), EmulationError);
}

TEST_F(ControlMapTest, ButtonsBeyondTheJoysticksCountAreNotPressed) {
    FakeDevices small;
    small.add_keyboard();
    FakeJoystick& pad = small.add_joystick("pad", 2, 4);
    InputSystem system;
    ASSERT_TRUE(small.install(system));
    ControlMap other;
    other.attach(system);
    // The pad has 4 buttons, so 5 and 40 are past its count and -1 is below it. The bindings are
    // set after attaching, which would otherwise put the defaults over them.
    other.axes[AXIS_GAS].button_plus = 5;
    other.buttons[BUTTON_TEST].button = 40;
    other.buttons[BUTTON_COIN1].button = -1;
    // Marks every button entry as down, even those the pad does not have, so only the check of the
    // count can make them read as released.
    pad.reading.buttons.fill(BUTTON_DOWN);
    system.poll();
    EXPECT_EQ(other.axis_value(AXIS_GAS), -1.0f);
    EXPECT_FALSE(other.button_state(BUTTON_TEST));
    EXPECT_FALSE(other.button_state(BUTTON_COIN1));
    EXPECT_TRUE(other.button_state(BUTTON_SERVICE));  // button 1 is there
}

TEST_F(ControlMapTest, AxisNumbersOutsideTheEightReadCentred) {
    // With all eight axes at full deflection, a number that was clamped or wrapped into range
    // would read 1 instead of 0.
    for (int index = 0; index < 8; ++index) wheel.move_axis(index, 4096);
    map.axes[AXIS_HANDLE].axis = 8;
    map.buttons[BUTTON_TEST] = ButtonBinding{.from_axis = true, .axis = -1, .threshold = -1, .above = true};
    EXPECT_EQ(axis(AXIS_HANDLE), 0.0f);
    EXPECT_TRUE(button(BUTTON_TEST));  // 0 is above -1
}

TEST_F(ControlMapTest, OnlyTheFirstJoystickIsRead) {
    FakeDevices two;
    FakeJoystick& first = two.add_joystick("first");
    FakeJoystick& second = two.add_joystick("second");
    InputSystem both;
    ASSERT_TRUE(two.install(both));
    ControlMap other;
    other.attach(both);
    // Moves the axis and presses the button that the default steering and first coin slot use, but
    // on the joystick that must be ignored.
    second.move_axis(0, 4096);
    second.press(8);
    both.poll();
    EXPECT_EQ(other.axis_value(AXIS_HANDLE), 0.0f);
    EXPECT_FALSE(other.button_state(BUTTON_COIN1));
    first.press(8);
    both.poll();
    EXPECT_TRUE(other.button_state(BUTTON_COIN1));
}

TEST(ControlMapWithoutDevices, KeyboardAloneAndNothingAtAll) {
    FakeDevices keys_only;
    FakeKeyboard& keyboard = keys_only.add_keyboard();
    InputSystem system;
    ASSERT_TRUE(keys_only.install(system));
    ControlMap map;
    map.attach(system);
    system.poll();
    // A missing joystick must not contribute 0 to the pedal, as that would look half pressed
    // beside the released key's -1.
    EXPECT_EQ(map.axis_value(AXIS_GAS), -1.0f) << "without a joystick a pedal reads its key";
    EXPECT_EQ(map.axis_value(AXIS_HANDLE), 0.0f);
    EXPECT_FALSE(map.button_state(BUTTON_COIN1));
    keyboard.press(key_1);
    keyboard.press(key_c);
    system.poll();
    EXPECT_TRUE(map.button_state(BUTTON_COIN1));
    EXPECT_EQ(map.axis_value(AXIS_GAS), 1.0f);

    InputSystem empty;
    // Succeeds with no devices, so this map is attached to a working but empty input system. The
    // pedal then reads 0, not the -1 of a released one.
    ASSERT_TRUE(empty.init_devices(nullptr, {}));
    ControlMap none;
    none.attach(empty);
    empty.poll();
    EXPECT_EQ(none.axis_value(AXIS_GAS), 0.0f) << "without any device every part reads 0";
    EXPECT_FALSE(none.button_state(BUTTON_COIN1));
}

}  // namespace
