#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/message_box.h"

// Keeps the boxes shown while it lives, as (text, caption), instead of showing them.
class MessageBoxRecorder {
public:
    using Box = std::pair<std::string, std::string>;

    MessageBoxRecorder()
        : previous(set_message_box_handler(
              [this](std::string_view text, std::string_view caption) { boxes.emplace_back(text, caption); })) {}
    ~MessageBoxRecorder() { set_message_box_handler(std::move(previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<Box> boxes;

private:
    MessageBoxHandler previous;
};
