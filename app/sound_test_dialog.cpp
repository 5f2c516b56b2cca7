/*
 * Drives the running game's sound from a timer while the dialog is open. Each tick polls the
 * keyboard for a fresh press of Enter, plays the song if there is one, then lets the game update
 * its sound. Ticks and buttons alike go through `reach_game`, which ends the dialog as soon as a
 * call fails, and `reject` stops the timer so that no further tick follows.
 */
#include "app/sound_test_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "app/emulator_control.h"
#include "app/up_down_control.h"
#include "input/keyboard_device.h"
#include "settings/number_text.h"

SoundTestDialog::SoundTestDialog(KeyboardDevice* keyboard_device, QWidget* owner)
    : ModalDialog(owner, "Sound Test"),
      keyboard(keyboard_device),
      song_number(with_id(new QLineEdit(QStringLiteral("0"), this), song_number_id)),
      timer(with_id(new QTimer(this), timer_id)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* number_row = new QHBoxLayout;
    number_row->addWidget(new QLabel(QStringLiteral("Song No."), this));
    // The number is read as typed, also beyond the up-down control's range.
    take_digits_only(*song_number);
    number_row->addWidget(song_number);
    number_row->addWidget(with_id(new UpDownControl(*song_number, 0, highest_song, this), song_up_down_id));
    layout->addLayout(number_row);

    auto* buttons = new QHBoxLayout;
    QPushButton* play_button = add_button(*buttons, play_id, "Play");
    QPushButton* stop_button = add_button(*buttons, stop_id, "Stop");
    // Enter belongs to the timer's key test: no button may take it as well.
    for (QPushButton* button : {play_button, stop_button}) button->setAutoDefault(false);
    connect(play_button, &QPushButton::clicked, this, [this] { play(); });
    connect(stop_button, &QPushButton::clicked, this, [this] { stop(); });
    layout->addLayout(buttons);

    timer->setInterval(timer_interval_ms);
    connect(timer, &QTimer::timeout, this, [this] { tick(); });
    timer->start();
}

void SoundTestDialog::reject() {
    // Stopped before the dialog ends, so that no tick calls into the game afterwards.
    timer->stop();
    ModalDialog::reject();
}

template <class Action>
bool SoundTestDialog::reach_game(Action&& action) {
    // The failure is passed on as false, so that a caller with more to do, such as `tick`, can
    // leave off.
    if (reach_current_emulator(action)) return true;
    reject();
    return false;
}

bool SoundTestDialog::enter_down() const {
    if (keyboard == nullptr) return false;
    // Has to come before the key tests, which look at the state fetched here.
    keyboard->get_state();
    return std::ranges::any_of(enter_keys, [this](int key) { return keyboard->key_pressed(key); });
}

void SoundTestDialog::tick() {
    const bool down = enter_down();
    // Only the change from up to down counts. With Enter held over three ticks, the first plays
    // the song and the other two do not; one tick with both keys up is needed before the next
    // press counts.
    const bool pressed = down && !enter_was_down;
    enter_was_down = down;
    // When `play` has failed the dialog has already ended, and the game must not be called again
    // in this tick.
    if (pressed && !play()) return;
    reach_game([](EmulatorControl& game) { game.update_sound(); });
}

bool SoundTestDialog::play() {
    const int song = read_int(song_number->text().toStdString());
    return reach_game([song](EmulatorControl& game) { game.play_song(song); });
}

void SoundTestDialog::stop() {
    // The result can be dropped, since nothing follows that would need the game.
    reach_game([](EmulatorControl& game) { game.stop_sound(); });
}
