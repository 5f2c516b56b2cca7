/*
 * Checks how the text of a setting becomes a joystick binding, for axes and for buttons. Each case
 * parses one text into a binding already filled with telling values, so the test sees both what
 * the text sets and what it must leave alone. In both kinds an axis name selects an axis, other
 * text is read as a button number, and an empty text changes nothing.
 */
#include <limits>

#include <gtest/gtest.h>

#include "input/axis_binding.h"
#include "input/button_binding.h"

namespace {

struct AxisCase {
    const char* text;
    bool from_buttons;
    int axis;
    bool invert;
    int button_plus;
};

class AxisBindingText : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisBindingText, Parses) {
    const AxisCase& expected = GetParam();
    // Axis 6 is a marker: texts that name a button must leave it at 6. The key codes are there to
    // show that parsing keeps them.
    AxisBinding binding{.axis = 6, .key_plus = 0xCD, .key_minus = 0xCB};
    binding.parse(expected.text);
    EXPECT_EQ(binding.from_buttons, expected.from_buttons);
    EXPECT_EQ(binding.axis, expected.axis);
    EXPECT_EQ(binding.invert, expected.invert);
    EXPECT_EQ(binding.button_plus, expected.button_plus);
    // No text sets the minus button, so it keeps its unbound value.
    EXPECT_EQ(binding.button_minus, -1);
    EXPECT_EQ(binding.key_plus, 0xCD) << "keys are not the text's business";
    EXPECT_EQ(binding.key_minus, 0xCB);
}

// A leading minus inverts an axis but is dropped from a button number: "-5" is button 5, not
// inverted. Names must match in full and in upper case, so "x" and "XY" are no axes and read as
// number 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, AxisBindingText,
    testing::Values(AxisCase{"X", false, 0, false, -1}, AxisCase{"-X", false, 0, true, -1},
                    AxisCase{"+Y", false, 1, false, -1}, AxisCase{"Z", false, 2, false, -1},
                    AxisCase{"RX", false, 3, false, -1}, AxisCase{"RY", false, 4, false, -1},
                    AxisCase{"-RZ", false, 5, true, -1}, AxisCase{"S0", false, 6, false, -1},
                    AxisCase{"S1", false, 7, false, -1},
                    // Anything else is a button number, read as atoi reads it.
                    AxisCase{"5", true, 6, false, 5}, AxisCase{"-5", true, 6, false, 5},
                    AxisCase{"x", true, 6, false, 0}, AxisCase{"XY", true, 6, false, 0},
                    AxisCase{"S2", true, 6, false, 0}, AxisCase{"99999999999", true, 6, false, std::numeric_limits<int>::max()}));

TEST(AxisBindingText, EmptyLeavesTheBinding) {
    AxisBinding binding{.from_buttons = true, .invert = true, .button_plus = 4};
    binding.parse("");
    EXPECT_TRUE(binding.from_buttons);
    EXPECT_TRUE(binding.invert);
    EXPECT_EQ(binding.button_plus, 4);
}

struct ButtonCase {
    const char* text;
    bool from_axis;
    int button;
    int axis;
    int threshold;
    bool above;
};

class ButtonBindingText : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonBindingText, Parses) {
    const ButtonCase& expected = GetParam();
    // Button 9 shows that a text naming an axis leaves the button number as it was.
    ButtonBinding binding{.button = 9, .key = 0x2F};
    binding.parse(expected.text);
    EXPECT_EQ(binding.from_axis, expected.from_axis);
    EXPECT_EQ(binding.button, expected.button);
    EXPECT_EQ(binding.axis, expected.axis);
    EXPECT_EQ(binding.threshold, expected.threshold);
    EXPECT_EQ(binding.above, expected.above);
    EXPECT_EQ(binding.key, 0x2F);
}

constexpr int int_max = std::numeric_limits<int>::max();
constexpr int int_min = std::numeric_limits<int>::min();

// The number after the axis name is scaled by 4096 and cut towards zero: 0.9999 gives 4095.59, so
// 4095, and -0.0001 gives 0. A minus before the name clears above, while one after it belongs to
// the threshold, so "RZ-0.25" is -1024 and still above. "R" is no axis name and reads as button 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ButtonBindingText,
    testing::Values(ButtonCase{"5", false, 5, 0, 0, true}, ButtonCase{"+11", false, 11, 0, 0, true},
                    ButtonCase{"-3", false, 3, 0, 0, false}, ButtonCase{"Z0.5", true, 9, 2, 2048, true},
                    ButtonCase{"-Z0.5", true, 9, 2, 2048, false}, ButtonCase{"RZ-0.25", true, 9, 5, -1024, true},
                    ButtonCase{"X", true, 9, 0, 0, true}, ButtonCase{"Y0.9999", true, 9, 1, 4095, true},
                    ButtonCase{"RX-0.0001", true, 9, 3, 0, true}, ButtonCase{"S1 1", true, 9, 7, 4096, true},
                    ButtonCase{"S0", true, 9, 6, 0, true}, ButtonCase{"R", false, 0, 0, 0, true},
                    // Thresholds from the file far beyond any axis stay defined: clamped.
                    ButtonCase{"X1e30", true, 9, 0, int_max, true}, ButtonCase{"X-1e30", true, 9, 0, int_min, true},
                    ButtonCase{"Xnan", true, 9, 0, 0, true}));

// Starts from values that differ from those of a parsed number, so a reset to defaults would show.
TEST(ButtonBindingText, EmptyLeavesTheBinding) {
    ButtonBinding binding{.from_axis = true, .axis = 4, .threshold = 100, .above = true};
    binding.parse("");
    EXPECT_TRUE(binding.from_axis);
    EXPECT_EQ(binding.axis, 4);
    EXPECT_EQ(binding.threshold, 100);
    EXPECT_TRUE(binding.above);
}

}  // namespace
