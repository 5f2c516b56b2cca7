#pragma once

#include <memory>

class GraphicsSystem;

// The program from start to end, inside the Qt application that `main` made: the settings from
// "settings.xml" (a new document with every default when it cannot be loaded), the main window
// drawing through `graphics`, the emulation driver, then the settings saved again. 0 after a
// normal end (an error shown by the emulation loop included); -1 when the main window cannot be
// created, after the box "Window Initialize Error." and without saving the settings.
int run_program(std::unique_ptr<GraphicsSystem> graphics);
