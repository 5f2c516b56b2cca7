#pragma once

#include <functional>
#include <string_view>

// Shows `text` in a modal box captioned `caption` with an OK button, and returns once it is closed.
void show_message_box(std::string_view text, std::string_view caption);

using MessageBoxHandler = std::function<void(std::string_view text, std::string_view caption)>;

// Boxes are shown by the handler installed last; this returns the one it replaces. An empty
// handler puts back the default, which has no window to show a box in and writes the caption and
// text to the debug output instead.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);
