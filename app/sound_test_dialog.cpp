#include "app/sound_test_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/emulator_control.h"
#include "input/keyboard_device.h"
#include "settings/number_text.h"

SoundTestDialog::SoundTestDialog(KeyboardDevice* keyboard_device, QWidget* owner)
    : ModalDialog(owner, "Sound Test"),
      keyboard(keyboard_device),
      song_number(with_id(new QSpinBox(this), song_number_id)),
      timer(with_id(new QTimer(this), timer_id)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* number_row = new QHBoxLayout;
    number_row->addWidget(new QLabel(QStringLiteral("Song No."), this));
    song_number->setRange(0, 255);
    song_number->setValue(0);
    number_row->addWidget(song_number);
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
    timer->stop();
    ModalDialog::reject();
}

void SoundTestDialog::tick() {
    bool enter_down = false;
    if (keyboard != nullptr) {
        keyboard->get_state();
        enter_down = keyboard->key_pressed(direct_input_return);
    }
    if (enter_down && !enter_was_down) play();
    enter_was_down = enter_down;
    if (current_emulator != nullptr) current_emulator->update_sound();
}

void SoundTestDialog::play() {
    const int song = read_int(song_number->cleanText().toStdString());
    if (current_emulator != nullptr) current_emulator->play_song(song);
}

void SoundTestDialog::stop() {
    if (current_emulator != nullptr) current_emulator->stop_sound();
}
