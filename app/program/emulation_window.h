#pragma once

#include <string_view>

#include "emulator/emulator_window.h"

class MainWindow;

// The main window as the system emulator sees it: its title, display, input devices and mode.
class EmulationWindow : public EmulatorWindow {
public:
    explicit EmulationWindow(MainWindow& main_window) : window(main_window) {}

    void show_status(std::string_view text) override;
    DisplayContext& display() override;
    InputSystem& input() override;
    bool fullscreen() const override;

private:
    MainWindow& window;
};
