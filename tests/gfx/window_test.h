#pragma once

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/display_application.h"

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
