/*
 * Sends message boxes to one replaceable handler, which starts as a writer to the debug output.
 */
#include "platform/message_box.h"

#include <string>
#include <utility>

#include "platform/debug_output.h"

namespace {

void write_to_debug_output(std::string_view text, std::string_view caption) {
    debug_output(std::string(caption) + ": " + std::string(text) + "\n");
}

// The function-local static is built on first use, so a box shown during static initialisation
// still finds a handler.
MessageBoxHandler& installed_handler() {
    static MessageBoxHandler handler = write_to_debug_output;
    return handler;
}

}  // namespace

void show_message_box(std::string_view text, std::string_view caption) { installed_handler()(text, caption); }

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) {
    if (!handler) handler = write_to_debug_output;
    return std::exchange(installed_handler(), std::move(handler));
}
