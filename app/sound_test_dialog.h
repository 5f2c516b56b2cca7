#pragma once

#include <array>

#include "app/modal_dialog.h"

class KeyboardDevice;
class QLineEdit;
class QTimer;

// "Sound Test": plays songs of the running game by number, with Play or the Enter key. Its timer
// keeps the game's sound fed while the emulation loop waits for the dialog. What the game throws
// meanwhile ends the dialog and is handed to the emulation loop.
class SoundTestDialog : public ModalDialog {
public:
    // The number-only edit and the up-down control beside it.
    static constexpr int song_number_id = 1017;
    static constexpr int song_up_down_id = 1016;
    static constexpr int play_id = 1018;
    static constexpr int stop_id = 1019;
    static constexpr int timer_id = 1;
    static constexpr int timer_interval_ms = 15;
    static constexpr int highest_song = 255;
    // The Return key and the keypad's Enter, as key numbers.
    static constexpr std::array<int, 2> enter_keys{0x1C, 0x9C};

    // `keyboard` is read on each tick for the Enter key; without one, only Play plays.
    SoundTestDialog(KeyboardDevice* keyboard, QWidget* owner);

    void reject() override;

    // One tick of the timer.
    void tick();

private:
    // False when the game threw and the dialog ended.
    bool play();
    void stop();
    // Calls `action` with the running game; when it throws, the dialog ends. False then.
    template <class Action>
    bool reach_game(Action&& action);
    bool enter_down() const;

    KeyboardDevice* keyboard;
    QLineEdit* song_number;
    QTimer* timer;
    bool enter_was_down = false;
};
