#include "platform/qt_key_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

// Qt names printable keys by their ASCII code, so the main block is described row by row: the
// DirectInput number of a row's first key, then the keys that follow it on the row. The shifted
// symbols of a US keyboard map to their unshifted key, so a key pressed with Shift and released
// without it (or the other way round) still comes up.
struct KeyRow {
    std::uint8_t first;
    std::string_view keys;
};

constexpr std::array ascii_rows{
    KeyRow{0x02, "1234567890-="}, KeyRow{0x10, "QWERTYUIOP[]"}, KeyRow{0x1E, "ASDFGHJKL;'`"},
    KeyRow{0x2B, "\\ZXCVBNM,./"}, KeyRow{0x39, " "},
    KeyRow{0x02, "!@#$%^&*()_+"}, KeyRow{0x1A, "{}"}, KeyRow{0x27, ":\"~"}, KeyRow{0x2B, "|"},
    KeyRow{0x33, "<>?"},
};

constexpr auto ascii_keys = [] {
    std::array<std::uint8_t, 128> table{};  // 0: no DirectInput key
    for (const KeyRow& row : ascii_rows) {
        for (std::size_t i = 0; i < row.keys.size(); ++i) {
            table[static_cast<unsigned char>(row.keys[i])] = static_cast<std::uint8_t>(row.first + i);
        }
    }
    return table;
}();

struct KeyNumber {
    int qt_key;
    std::uint8_t number;
};

constexpr std::array special_keys{
    KeyNumber{Qt::Key_Escape, 0x01},     KeyNumber{Qt::Key_Backspace, 0x0E},
    KeyNumber{Qt::Key_Tab, 0x0F},        KeyNumber{Qt::Key_Backtab, 0x0F},
    KeyNumber{Qt::Key_Return, 0x1C},     KeyNumber{Qt::Key_Control, 0x1D},
    KeyNumber{Qt::Key_Shift, 0x2A},      KeyNumber{Qt::Key_Alt, 0x38},
    KeyNumber{Qt::Key_CapsLock, 0x3A},   KeyNumber{Qt::Key_F1, 0x3B},
    KeyNumber{Qt::Key_F2, 0x3C},         KeyNumber{Qt::Key_F3, 0x3D},
    KeyNumber{Qt::Key_F4, 0x3E},         KeyNumber{Qt::Key_F5, 0x3F},
    KeyNumber{Qt::Key_F6, 0x40},         KeyNumber{Qt::Key_F7, 0x41},
    KeyNumber{Qt::Key_F8, 0x42},         KeyNumber{Qt::Key_F9, 0x43},
    KeyNumber{Qt::Key_F10, 0x44},        KeyNumber{Qt::Key_NumLock, 0x45},
    KeyNumber{Qt::Key_ScrollLock, 0x46}, KeyNumber{Qt::Key_F11, 0x57},
    KeyNumber{Qt::Key_F12, 0x58},        KeyNumber{Qt::Key_Print, 0xB7},
    KeyNumber{Qt::Key_SysReq, 0xB7},     KeyNumber{Qt::Key_AltGr, 0xB8},
    KeyNumber{Qt::Key_Pause, 0xC5},      KeyNumber{Qt::Key_Home, 0xC7},
    KeyNumber{Qt::Key_Up, 0xC8},         KeyNumber{Qt::Key_PageUp, 0xC9},
    KeyNumber{Qt::Key_Left, 0xCB},       KeyNumber{Qt::Key_Right, 0xCD},
    KeyNumber{Qt::Key_End, 0xCF},        KeyNumber{Qt::Key_Down, 0xD0},
    KeyNumber{Qt::Key_PageDown, 0xD1},   KeyNumber{Qt::Key_Insert, 0xD2},
    KeyNumber{Qt::Key_Delete, 0xD3},     KeyNumber{Qt::Key_Meta, 0xDB},
    KeyNumber{Qt::Key_Menu, 0xDD},       KeyNumber{Qt::Key_Enter, 0x9C},
};

// With Num Lock off the keypad reports cursor keys; either way it is the same keypad key.
constexpr std::array keypad_keys{
    KeyNumber{Qt::Key_7, 0x47},        KeyNumber{Qt::Key_Home, 0x47},
    KeyNumber{Qt::Key_8, 0x48},        KeyNumber{Qt::Key_Up, 0x48},
    KeyNumber{Qt::Key_9, 0x49},        KeyNumber{Qt::Key_PageUp, 0x49},
    KeyNumber{Qt::Key_Minus, 0x4A},    KeyNumber{Qt::Key_4, 0x4B},
    KeyNumber{Qt::Key_Left, 0x4B},     KeyNumber{Qt::Key_5, 0x4C},
    KeyNumber{Qt::Key_Clear, 0x4C},    KeyNumber{Qt::Key_6, 0x4D},
    KeyNumber{Qt::Key_Right, 0x4D},    KeyNumber{Qt::Key_Plus, 0x4E},
    KeyNumber{Qt::Key_1, 0x4F},        KeyNumber{Qt::Key_End, 0x4F},
    KeyNumber{Qt::Key_2, 0x50},        KeyNumber{Qt::Key_Down, 0x50},
    KeyNumber{Qt::Key_3, 0x51},        KeyNumber{Qt::Key_PageDown, 0x51},
    KeyNumber{Qt::Key_0, 0x52},        KeyNumber{Qt::Key_Insert, 0x52},
    KeyNumber{Qt::Key_Period, 0x53},   KeyNumber{Qt::Key_Comma, 0x53},
    KeyNumber{Qt::Key_Delete, 0x53},   KeyNumber{Qt::Key_Asterisk, 0x37},
    KeyNumber{Qt::Key_Enter, 0x9C},    KeyNumber{Qt::Key_Slash, 0xB5},
};

int find_key(std::span<const KeyNumber> table, int qt_key) {
    const auto found = std::ranges::find(table, qt_key, &KeyNumber::qt_key);
    return found == table.end() ? -1 : found->number;
}

}  // namespace

int direct_input_key(int qt_key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const int number = find_key(keypad_keys, qt_key); number >= 0) {
            return number;
        }
    }
    // Only the 128 ASCII codes have a row entry; anything else goes to the named keys.
    if (qt_key >= 0 && qt_key < static_cast<int>(ascii_keys.size())) {
        const std::uint8_t number = ascii_keys[static_cast<std::size_t>(qt_key)];
        return number == 0 ? -1 : number;
    }
    return find_key(special_keys, qt_key);
}
