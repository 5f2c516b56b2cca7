#pragma once

class MainFrame;
class ParameterFile;

// Handles the window's events until a game is chosen, then runs the emulation loop for as long
// as it asks to run again. Returns once the window is closed or a run has ended the program.
void run_emulation_driver(MainFrame& frame, ParameterFile& settings);
