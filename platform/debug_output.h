#pragma once

#include <string_view>

// Diagnostic text for the developer, one line per event; goes to stderr.
void debug_output(std::string_view text);
