#pragma once

#include <string_view>

class DisplayContext;
class InputSystem;

// What the system emulator needs of the main window: the title's status text, the display it
// draws through, the input devices it polls and the display mode. The window lies above the
// emulator, so the emulator sees it only through this.
class EmulatorWindow {
public:
    virtual ~EmulatorWindow() = default;

    // Puts the text into the title; nothing in full screen.
    virtual void show_status(std::string_view text) = 0;
    virtual DisplayContext& display() = 0;
    virtual InputSystem& input() = 0;
    virtual bool fullscreen() const = 0;
};
