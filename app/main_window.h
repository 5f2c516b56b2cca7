#pragma once

#include <QMainWindow>

#include <memory>
#include <string>
#include <string_view>

#include "platform/message_box.h"

class DisplayContext;
class GraphicsSystem;
class InputSystem;
class ParameterFile;
class QWindow;

// The program's one top-level window: the picture, the menu, and the request flags through which
// the menu commands and dialogs steer the emulation loop.
class MainWindow : public QMainWindow {
public:
    // Menu command ids; every menu action is named after its id.
    enum Command : int {
        ID_SYSTEM_LOAD = 40001,
        ID_SYSTEM_RESET = 40002,
        ID_SYSTEM_EXIT = 40003,
        ID_HELP_ABOUT = 40004,
        ID_SOUND_TEST = 40005,
        ID_SOUND_WAVE_OUT = 40006,
        ID_SETTING_SOUND = 40008,
        ID_SETTING_LINK = 40009,
        ID_SETTING_CONTROLER = 40011,
        ID_SETTING_FULL_SCREEN = 40012,
        ID_SETTING_GRAPHICS = 40015,
        ID_SETTING_GAME_OPTION = 40016,
    };

    // Display contexts come from `graphics`. Nothing is shown and nothing set up yet.
    explicit MainWindow(std::unique_ptr<GraphicsSystem> graphics);
    ~MainWindow() override;

    // The menu when asked, the title and a client area of `width` x `height`, then the display
    // context and the input system. False when either cannot be set up.
    bool build(bool with_menu);
    // Esc exits and Alt+Enter toggles full screen, also while the menu bar is hidden.
    void load_accelerators();
    // "<title> - <text>" in the title bar, unless in full screen.
    void show_status(std::string_view text);
    // What the picture is drawn in: the window the display context is made for.
    QWindow* display_window() const { return picture; }
    // The display context on the picture, as the window asks for it; released again when it fails.
    bool init_display();

    // The menu commands.
    void on_load_system();
    void on_reset();
    void on_exit();
    void on_graphics_setting();
    void on_sound_setting();
    void on_toggle_full_screen();
    void on_sound_test();
    void on_about();
    // Back to the window, the menu bar shown, and the display released so that the emulation loop
    // makes it again windowed. Nothing when not in full screen.
    void leave_full_screen();

    // The client size asked for, which the display is made with (QWidget's width() and height()
    // are the whole window's, as it stands).
    int width = 0;
    int height = 0;
    std::string title;
    bool fullscreen = false;
    // Read and cleared by the emulation loop.
    bool reset_requested = false;
    // The chosen game 0..5; -1 until one is chosen.
    int system_index = -1;
    bool graphics_changed = false;
    bool sound_changed = false;
    std::unique_ptr<DisplayContext> display;
    std::unique_ptr<InputSystem> input;
    ParameterFile* settings = nullptr;
    // Set once the window is gone: the frame's pump then reports the end of the program.
    bool quit_posted = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create_menu();
    bool on_create();
    void on_destroy();
    void on_paint();
    void on_set_cursor();
    // Runs a menu command; what it throws (a settings key that is missing) is shown in a box
    // rather than let through Qt's event handling.
    void run_command(void (MainWindow::*command)());
    // Before every dialog; false when the game threw, and the dialog is not opened.
    bool stop_running_sound();
    // The program's boxes while the window lives.
    void show_box(std::string_view text, std::string_view caption);
    void switch_full_screen(bool on);
    void show_full_screen_check();

    // The display context uses it until the destructor has let the context go.
    std::unique_ptr<GraphicsSystem> graphics;
    QWindow* picture;
    MessageBoxHandler previous_message_box;
};
