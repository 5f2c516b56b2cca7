#pragma once

#include <QApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <type_traits>

#include "tests/test_drive/x_session.h"

class MainWindow;

// Runs the program as its `main` does, with OpenGL on the X display, while a player acts on it
// from a thread of their own through the X server, as a person at the screen would: clicks,
// keys and the pixels of the picture. What the player needs to know of the program's widgets
// (where a menu item is) it asks on the program's thread.
class ProgramPlayer {
public:
    // The one application of the test program, on the X display; null without a display.
    static QApplication* application();

    explicit ProgramPlayer(XSession& session) : x(session) {}

    // The program's result once it ended and `player` returned. A player that returns (or fails)
    // while the program still runs has its windows closed.
    int run(const std::function<void(ProgramPlayer&)>& player);

    // `action` on the program's thread while the program runs; its result.
    template <class Action>
    auto on_program(Action action) -> std::invoke_result_t<Action> {
        using Result = std::invoke_result_t<Action>;
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(QApplication::instance(), action, Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(
                QApplication::instance(), [&] { result = action(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    // Asks `condition` every few milliseconds until it holds; false when `limit` passed first.
    static bool wait_until(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(60));

    // The program's main window while one is shown; to be used on the program's thread.
    static MainWindow* main_window();

    // Clicks at the centre of the rectangle that `locate` gives in screen coordinates (asked on
    // the program's thread) until `done` holds there too: a window that is not yet mapped lets a
    // click fall through. False when `done` never came.
    bool click_until(const std::function<QRect()>& locate, const std::function<bool()>& done);
    // As a person does it: System, Load..., the game's line in the list, OK.
    bool choose_game(int system_index);
    // System, Exit; true once the program has ended.
    bool exit_program();
    // What the game's picture shows now: its 640 x 480 window.
    Screenshot picture();
    bool program_running() const { return running.load(); }

    XSession& x;

private:
    std::atomic<bool> running{false};
};
