/*
 * The text goes out as given, with no newline added.
 */
#include "platform/debug_output.h"

#include <cstdio>

void debug_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
