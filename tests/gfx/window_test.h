#pragma once

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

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
        return new QGuiApplication(argc, argv);
    }();
    return application;
}

// A test with a real 640 x 480 window on the display; skipped where there is none.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (display_application() == nullptr) GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
        window = std::make_unique<QWindow>();
        window->resize(640, 480);
    }

    std::unique_ptr<QWindow> window;
};
