#pragma once

#include <Qt>

// The DirectInput key number of a Qt key, or -1 for a key without one. Keypad keys are told
// apart by Qt::KeypadModifier.
int direct_input_key(int qt_key, Qt::KeyboardModifiers modifiers);
