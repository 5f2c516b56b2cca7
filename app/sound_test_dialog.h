#pragma once

#include "app/modal_dialog.h"

class KeyboardDevice;
class QSpinBox;
class QTimer;

// "Sound Test": plays songs of the running game by number, with Play or the Enter key. Its timer
// keeps the game's sound fed while the emulation loop waits for the dialog.
class SoundTestDialog : public ModalDialog {
public:
    // The number edit, which carries its up-down arrows itself.
    static constexpr int song_number_id = 1017;
    static constexpr int play_id = 1018;
    static constexpr int stop_id = 1019;
    static constexpr int timer_id = 1;
    static constexpr int timer_interval_ms = 15;
    static constexpr int direct_input_return = 0x1C;

    // `keyboard` is read on each tick for the Enter key; without one, only Play plays.
    SoundTestDialog(KeyboardDevice* keyboard, QWidget* owner);

    void reject() override;

    // One tick of the timer.
    void tick();

private:
    void play();
    void stop();

    KeyboardDevice* keyboard;
    QSpinBox* song_number;
    QTimer* timer;
    bool enter_was_down = false;
};
