#pragma once

#include <memory>

#include "emulator/frame_clock.h"

class MainFrame;
class ParameterFile;

// One run of the game chosen in the main window: builds its system emulator, points
// `current_emulator` at it, and runs it pass by pass (events, display re-creation, frame, sound,
// pacing, drawing, then the window's requests) until the run ends. An error thrown on the way is
// shown in a box captioned "error"; a display that can be made neither as asked nor in the
// window is one. True asks for another run: another game was chosen. False ends the program: the
// window was closed, or an error was shown. The run's frames are paced by `clock`, the real host
// timer when none is given.
bool run_emulation_loop(MainFrame& frame, ParameterFile& settings, std::unique_ptr<FrameClock> clock = nullptr);
