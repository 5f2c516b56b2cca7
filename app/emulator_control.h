#pragma once

#include <exception>

// What the menu commands and dialogs reach of the running game: its sound, and nothing else.
// The system emulator of the running emulation loop implements it.
class EmulatorControl {
public:
    virtual ~EmulatorControl() = default;

    // Silences the output and the sequencer's tracks; nothing while the output is closed.
    virtual void stop_sound() = 0;
    // Feeds the output as the emulation loop does on each pass.
    virtual void update_sound() = 0;
    // Stops track 0 of the board's sound device and starts `song` on it; nothing while the output
    // is closed.
    virtual void play_song(int song) = 0;
};

// The running game, set by the emulation loop while its system emulator lives; null otherwise.
extern EmulatorControl* current_emulator;

// An error of the running game met inside Qt's event handling (a menu command, or a dialog's own
// loop), which cannot carry an exception: it is kept here, and the emulation loop throws it again
// once the events are handled, so that it ends the run as any emulation error does.
void hand_to_emulation_loop(std::exception_ptr error);
// The error handed over since the last call; null when there is none.
std::exception_ptr take_handed_error();

// Calls `action` with the running game, when there is one. What it throws is handed to the
// emulation loop, and the result is false: the caller ends what it was doing.
template <class Action>
bool reach_current_emulator(Action&& action) {
    if (current_emulator == nullptr) return true;
    try {
        action(*current_emulator);
        return true;
    } catch (...) {
        hand_to_emulation_loop(std::current_exception());
        return false;
    }
}
