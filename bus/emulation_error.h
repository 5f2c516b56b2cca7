#pragma once

#include <stdexcept>
#include <string>

// The one exception type of the emulation: it carries the message text that the emulation loop
// shows in its "error" box.
class EmulationError : public std::runtime_error {
public:
    explicit EmulationError(const std::string& message) : std::runtime_error(message) {}
};
