#pragma once

#include <QGuiApplication>

#include "tests/platform/offscreen_application.h"

// The one Qt application of a test program on the X display, where OpenGL windows live (the
// tests run under a virtual X server when there is no display). Null without a display. It is
// never destroyed: at exit Qt's own globals may be gone before it.
inline QGuiApplication* display_application() {
    static QGuiApplication* const application = []() -> QGuiApplication* {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) return nullptr;
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        return new TestApplicationType(argc, argv);
    }();
    return application;
}
