#pragma once

#include <QGuiApplication>

// The one Qt application of a test program, on the offscreen platform: windows and key events
// without a display. It is never destroyed: at exit Qt's own globals may be gone before it.
inline QGuiApplication& offscreen_application() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *application;
}
