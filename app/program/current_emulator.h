#pragma once

#include "app/emulator_control.h"

class SystemEmulator;

// Makes a system emulator the `current_emulator` for as long as this lives, and passes the
// dialogs' calls on to it. The emulation loop keeps one next to its emulator, so the pointer is
// null again before that emulator goes, however its run ends.
class CurrentEmulator : public EmulatorControl {
public:
    explicit CurrentEmulator(SystemEmulator& running);
    ~CurrentEmulator() override;
    CurrentEmulator(const CurrentEmulator&) = delete;
    CurrentEmulator& operator=(const CurrentEmulator&) = delete;

    void stop_sound() override;
    void update_sound() override;
    void play_song(int song) override;

private:
    SystemEmulator& emulator;
};
