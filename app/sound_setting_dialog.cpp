/*
 * Fills the sound settings form from the parameter file and writes it back when OK is accepted.
 * The constructor builds the widgets first and loads the stored values into them last; after that
 * the widgets alone hold the edits, so leaving without OK changes no setting here. The buffer size
 * limits come from the sound output's constants, which serve the tooltip, the check in `on_ok` and
 * its message alike.
 */
#include "app/sound_setting_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <string_view>

#include "app/fraction_slider.h"
#include "platform/message_box.h"
#include "settings/number_text.h"
#include "settings/parameter_file.h"
#include "sound/direct_sound_output.h"

namespace {

constexpr std::string_view sound_node = "/general/sound";

// The last rate in list order that is at least `rate`; the first when none is.
int rate_index(int rate) {
    // Relies on `playback_rates` running from high to low, so the last match is the closest rate
    // not below the one asked for. 44000 passes at 96000, 48000 and 44100 and gives index 2;
    // 100000 matches nothing and stays at 0; 0 matches everything and gives 8, the lowest rate.
    int index = 0;
    for (std::size_t entry = 0; entry < SoundSettingDialog::playback_rates.size(); ++entry) {
        if (SoundSettingDialog::playback_rates[entry] >= rate) index = static_cast<int>(entry);
    }
    return index;
}

QString to_qstring(const std::string& text) { return QString::fromStdString(text); }

// The sizes the sound output takes, as the user reads them.
std::string buffer_size_range() {
    return print_int(DirectSoundOutput::min_buffer_milliseconds) + " to " +
           print_int(DirectSoundOutput::max_buffer_milliseconds) + " ms";
}

}  // namespace

SoundSettingDialog::SoundSettingDialog(ParameterFile& parameter_file, QWidget* owner)
    : ModalDialog(owner, "Sound Setting"),
      settings(parameter_file),
      enable_sound(with_id(new QCheckBox(QStringLiteral("Enable Sound Emulation"), this), enable_sound_id)),
      playback_freq(with_id(new QComboBox(this), playback_freq_id)),
      buffer_size(with_id(new QLineEdit(this), buffer_size_id)),
      volume(with_id(new FractionSlider(this, 0), volume_id)) {
    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(enable_sound);
    layout->addWidget(new QLabel(QStringLiteral("Playback Freq.(Hz)"), this));
    // Added in array order, so that an index from `rate_index` is also the row in the box. The
    // rows must exist before `setCurrentIndex` below, which cannot select a row of an empty box.
    for (int rate : playback_rates) playback_freq->addItem(to_qstring(print_int(rate)));
    layout->addWidget(playback_freq);
    layout->addWidget(new QLabel(QStringLiteral("Sound Buffer Size (ms)"), this));
    take_digits_only(*buffer_size);
    buffer_size->setToolTip(to_qstring(buffer_size_range() + "; a shorter buffer would drop out."));
    layout->addWidget(buffer_size);
    layout->addWidget(new QLabel(QStringLiteral("Volume"), this));
    layout->addWidget(volume);
    add_ok_cancel(*layout);

    // The bare key names below are read relative to this node.
    settings.change_node(sound_node);
    enable_sound->setChecked(settings.get_int("enable_sound") != 0);
    playback_freq->setCurrentIndex(rate_index(settings.get_int("playback_freq")));
    buffer_size->setText(to_qstring(settings.get_string("buffer_size")));
    volume->set_truncated(settings.get_float("volume"));
}

void SoundSettingDialog::on_ok() {
    // A size the output would refuse is not stored; the box says what it takes, and the user
    // mends the size here.
    const int milliseconds = read_int(buffer_size->text().toStdString());
    if (milliseconds < DirectSoundOutput::min_buffer_milliseconds ||
        milliseconds > DirectSoundOutput::max_buffer_milliseconds) {
        show_message_box("The sound buffer size must be " + buffer_size_range() + ".", "Sound Setting");
        // The refused text is selected, so the next digit typed replaces it. Returning without
        // `done` keeps the dialog open.
        buffer_size->setFocus();
        buffer_size->selectAll();
        return;
    }
    settings.change_node(sound_node);
    settings.set_int("enable_sound", enable_sound->isChecked() ? 1 : 0);
    // The rate is stored as the list shows it, not as it was loaded: a setting of 44000 is shown
    // as 44100, and OK stores 44100 even if the box was never touched.
    settings.set_string("playback_freq", playback_freq->currentText().toStdString());
    settings.set_string("buffer_size", buffer_size->text().toStdString());
    settings.set_string("volume", print_float(volume->fraction()));
    done(accepted_result);
}
