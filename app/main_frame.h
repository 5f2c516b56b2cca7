#pragma once

#include <QEventLoop>
#include <memory>

#include "app/main_window.h"

class GraphicsSystem;

// The main window together with its accelerators, and the pump of the program's events.
class MainFrame {
public:
    // The window draws with OpenGL.
    MainFrame();
    explicit MainFrame(std::unique_ptr<GraphicsSystem> graphics);

    // Creates the window (with its menu when asked), shows it and loads the accelerators. False
    // when the window's display or input cannot be set up; it is then not shown.
    bool create_window(bool with_menu);
    // Handles every event waiting. False once the window has gone: the program is to end.
    bool pump_messages();
    // The same, but first sleeps until there is an event: for waiting on the user without
    // spinning.
    bool wait_for_messages();

    MainWindow window;

private:
    bool handle_events(QEventLoop::ProcessEventsFlags flags);
};
