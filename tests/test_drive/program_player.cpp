/*
 * Runs the program on the calling thread while a player function works on a second one. The player
 * clicks through the X server but asks about widgets through on_program, which blocks until the
 * program's thread handles the call. Menu and dialog steps are chains of click_until, each waiting
 * for the effect of its click before the next. The helpers that touch widgets must therefore run
 * on the program's thread, and `run` has to keep that thread answering until the player is done.
 */
#include "tests/test_drive/program_player.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <thread>

#include "app/main_window.h"
#include "app/program/program_start.h"
#include "platform/gfx/gl_graphics_system.h"
#include "tests/platform/display_application.h"

QApplication* ProgramPlayer::application() {
    // The program's widgets make this test program's application a QApplication.
    return static_cast<QApplication*>(display_application());
}

int ProgramPlayer::run(const std::function<void(ProgramPlayer&)>& player) {
    // Set before the thread starts: a player that returned at once would otherwise find it false,
    // skip the closing loop and leave the program open.
    running = true;
    std::atomic<bool> player_done{false};
    std::thread thread([&] {
        player(*this);
        // Whatever the player left open ends now: the main window, and a box the program may
        // show on its way out.
        while (running) {
            on_program([] { QApplication::closeAllWindows(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        player_done = true;
    });
    const int result = run_program(std::make_unique<GlGraphicsSystem>());
    // Ends the player's closing loop, so it has to come before the wait for player_done.
    running = false;
    // The player may still be waiting for an answer from this thread.
    while (!player_done) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining any earlier could deadlock, with the player blocked in on_program and nobody here
    // handling its call.
    thread.join();
    return result;
}

// The condition is asked before the clock, so one that already holds succeeds even with a limit of
// zero. A slow condition can overrun the limit, which is checked only between calls.
bool ProgramPlayer::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

MainWindow* ProgramPlayer::main_window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A window that is closed but not yet destroyed is hidden and does not count, which
        // exit_program relies on.
        if (auto* window = dynamic_cast<MainWindow*>(widget); window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

bool ProgramPlayer::click_until(const std::function<QRect()>& locate, const std::function<bool()>& done) {
    constexpr int tries = 20;
    for (int k = 0; k < tries; ++k) {
        // Located afresh for every try, as the widget may have appeared or moved since. An invalid
        // rectangle skips the click but not the wait. With 20 tries of two seconds, failure takes
        // about 40 seconds.
        const QRect rect = on_program(locate);
        if (rect.isValid()) x.click(rect.center().x(), rect.center().y());
        if (wait_until([&] { return on_program(done); }, std::chrono::seconds(2))) return true;
    }
    return false;
}

namespace {

// The size is kept, so an invalid rectangle stays invalid and click_until does not click on it.
QRect on_screen(const QWidget& widget, const QRect& rect) { return {widget.mapToGlobal(rect.topLeft()), rect.size()}; }

QRect menu_bar_item(int index) {
    MainWindow* window = ProgramPlayer::main_window();
    if (window == nullptr) return {};
    QMenuBar* bar = window->menuBar();
    return on_screen(*bar, bar->actionGeometry(bar->actions().value(index)));
}

QMenu* open_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// A command of the open menu, by its id.
QRect menu_item(int id) {
    QMenu* menu = open_menu();
    MainWindow* window = ProgramPlayer::main_window();
    if (menu == nullptr || window == nullptr) return {};
    // The action is searched under the main window, not the menu, with its id in decimal as the
    // object name.
    return on_screen(*menu, menu->actionGeometry(window->findChild<QAction*>(QString::number(id))));
}

QWidget* dialog() { return QApplication::activeModalWidget(); }

}  // namespace

bool ProgramPlayer::choose_game(int system_index) {
    constexpr int system_menu = 0;
    constexpr int list_id = 1000;
    constexpr int ok_id = 1;
    // Looked up anew at each use, because the dialog can close between two questions.
    const auto list = [] {
        return dialog() != nullptr ? dialog()->findChild<QListWidget*>(QString::number(list_id)) : nullptr;
    };
    return click_until([] { return menu_bar_item(system_menu); }, [] { return open_menu() != nullptr; }) &&
           click_until([] { return menu_item(MainWindow::ID_SYSTEM_LOAD); }, [&] { return list() != nullptr; }) &&
           click_until(
               [&] {
                   QListWidget* games = list();
                   if (games == nullptr) return QRect();
                   // Item rectangles are relative to the list's viewport, not to the list. The
                   // system index serves directly as the row: 3 is the fourth line.
                   return on_screen(*games->viewport(), games->visualItemRect(games->item(system_index)));
               },
               [&] { return list() != nullptr && list()->currentRow() == system_index; }) &&
           click_until(
               [] {
                   auto* ok = dialog() != nullptr ? dialog()->findChild<QPushButton*>(QString::number(ok_id)) : nullptr;
                   return ok != nullptr ? on_screen(*ok, ok->rect()) : QRect();
               },
               [] { return dialog() == nullptr; });
}

bool ProgramPlayer::exit_program() {
    constexpr int system_menu = 0;
    // The last question may arrive after run_program has returned; the event processing at the end
    // of `run` still answers it.
    return click_until([] { return menu_bar_item(system_menu); }, [] { return open_menu() != nullptr; }) &&
           click_until([] { return menu_item(MainWindow::ID_SYSTEM_EXIT); }, [] { return main_window() == nullptr; });
}

Screenshot ProgramPlayer::picture() {
    const unsigned long window = on_program([]() -> unsigned long {
        MainWindow* main = main_window();
        return main != nullptr ? static_cast<unsigned long>(main->display_window()->winId()) : 0;
    });
    // Without a main window the picture is empty and its counters read -1, so a caller waiting for
    // a frame simply goes on asking.
    if (window == 0) return {};
    return x.window_pixels(window, 640, 480);
}
