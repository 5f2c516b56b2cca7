#pragma once

#include <cstdint>

#include "tests/test_drive/screenshot.h"

struct _XDisplay;

// A person at the X display, on a connection of their own: the pointer and the keyboard through
// the XTest extension, and what a window shows through the server. The display is the one in
// DISPLAY; `usable` is false without it or without XTest.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool usable() const { return display != nullptr; }

    // Screen coordinates.
    void click(int x, int y);
    // `keysym` as X names keys (X11/keysym.h).
    void press_key(unsigned long keysym);
    void release_key(unsigned long keysym);
    Screenshot window_pixels(unsigned long window, int width, int height);

private:
    _XDisplay* display = nullptr;
};
