#pragma once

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
