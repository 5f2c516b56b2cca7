#include "platform/qt_key_table.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    int qt_key;
    Qt::KeyboardModifiers modifiers;
    int number;
};

class QtKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(QtKeyTable, GivesTheDirectInputNumber) {
    const KeyCase& key = GetParam();
    EXPECT_EQ(direct_input_key(key.qt_key, key.modifiers), key.number) << "Qt key 0x" << std::hex << key.qt_key;
}

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, QtKeyTable,
    testing::Values(
        // The keys the control map is bound to.
        KeyCase{Qt::Key_Up, none, 0xC8}, KeyCase{Qt::Key_Left, none, 0xCB}, KeyCase{Qt::Key_Right, none, 0xCD},
        KeyCase{Qt::Key_Down, none, 0xD0}, KeyCase{Qt::Key_Escape, none, 0x01}, KeyCase{Qt::Key_1, none, 0x02},
        KeyCase{Qt::Key_2, none, 0x03}, KeyCase{Qt::Key_Q, none, 0x10}, KeyCase{Qt::Key_T, none, 0x14},
        KeyCase{Qt::Key_S, none, 0x1F}, KeyCase{Qt::Key_F, none, 0x21}, KeyCase{Qt::Key_G, none, 0x22},
        KeyCase{Qt::Key_H, none, 0x23}, KeyCase{Qt::Key_J, none, 0x24}, KeyCase{Qt::Key_Z, none, 0x2C},
        KeyCase{Qt::Key_X, none, 0x2D}, KeyCase{Qt::Key_C, none, 0x2E}, KeyCase{Qt::Key_V, none, 0x2F},
        // Row ends and the keys around them.
        KeyCase{Qt::Key_0, none, 0x0B}, KeyCase{Qt::Key_Equal, none, 0x0D}, KeyCase{Qt::Key_P, none, 0x19},
        KeyCase{Qt::Key_BracketRight, none, 0x1B}, KeyCase{Qt::Key_A, none, 0x1E}, KeyCase{Qt::Key_QuoteLeft, none, 0x29},
        KeyCase{Qt::Key_Backslash, none, 0x2B}, KeyCase{Qt::Key_Slash, none, 0x35}, KeyCase{Qt::Key_Space, none, 0x39},
        KeyCase{Qt::Key_Return, none, 0x1C}, KeyCase{Qt::Key_Shift, none, 0x2A}, KeyCase{Qt::Key_F12, none, 0x58},
        KeyCase{Qt::Key_Delete, none, 0xD3},
        // A shifted symbol is its unshifted key, so Shift released first cannot leave a key down.
        KeyCase{Qt::Key_Exclam, none, 0x02}, KeyCase{Qt::Key_At, none, 0x03}, KeyCase{Qt::Key_Question, none, 0x35},
        // The keypad, with Num Lock on and off.
        KeyCase{Qt::Key_8, keypad, 0x48}, KeyCase{Qt::Key_Up, keypad, 0x48}, KeyCase{Qt::Key_Enter, keypad, 0x9C},
        KeyCase{Qt::Key_Asterisk, keypad, 0x37}, KeyCase{Qt::Key_Slash, keypad, 0xB5},
        // A keypad flag on a key the keypad does not have changes nothing.
        KeyCase{Qt::Key_NumLock, keypad, 0x45},
        // Keys without a DirectInput number.
        KeyCase{Qt::Key_unknown, none, -1}, KeyCase{Qt::Key_VolumeUp, none, -1}, KeyCase{0x7F, none, -1},
        KeyCase{0xE9, none, -1}, KeyCase{-5, none, -1}));

}  // namespace
