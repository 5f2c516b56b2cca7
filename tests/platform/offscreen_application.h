#pragma once

#include <QGuiApplication>

// A test program that links Qt Widgets (it finds their headers) makes its one application a
// QApplication, so that its windows and dialogs can be widgets.
#if __has_include(<QApplication>)
#include <QApplication>
using TestApplicationType = QApplication;
#else
using TestApplicationType = QGuiApplication;
#endif

// The one Qt application of a test program, on the offscreen platform: windows and key events
// without a display. It is never destroyed: at exit Qt's own globals may be gone before it.
inline QGuiApplication& offscreen_application() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new TestApplicationType(argc, argv);
    }();
    return *application;
}
