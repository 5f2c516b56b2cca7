/*
 * Asks the main window afresh on each call, so a full-screen change shows at once; display and
 * input must already exist.
 */
#include "app/program/emulation_window.h"

#include "app/main_window.h"

void EmulationWindow::show_status(std::string_view text) { window.show_status(text); }

DisplayContext& EmulationWindow::display() { return *window.display; }

InputSystem& EmulationWindow::input() { return *window.input; }

bool EmulationWindow::fullscreen() const { return window.fullscreen; }
