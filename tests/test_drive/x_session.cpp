#include "tests/test_drive/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Xlib's own handler ends the process at any error. A window that goes (or is not mapped yet)
// while the player reads it is no reason to, so errors on the player's connection are let pass
// (the read gives nothing); those of other connections go where they went before.
Display* player_display = nullptr;
XErrorHandler previous_handler = nullptr;

int on_error(Display* display, XErrorEvent* error) {
    if (display == player_display) return 0;
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

XSession::XSession() {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
        return;
    }
    player_display = display;
    previous_handler = XSetErrorHandler(on_error);
}

XSession::~XSession() {
    if (display == nullptr) return;
    XSetErrorHandler(previous_handler);
    player_display = nullptr;
    XCloseDisplay(display);
}

void XSession::click(int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XFlush(display);
}

void XSession::press_key(unsigned long keysym) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
    XFlush(display);
}

void XSession::release_key(unsigned long keysym) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
    XFlush(display);
}

Screenshot XSession::window_pixels(unsigned long window, int width, int height) {
    Screenshot shot;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) shot.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return shot;
}
