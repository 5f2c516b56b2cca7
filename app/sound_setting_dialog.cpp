#include "app/sound_setting_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <string_view>

#include "app/fraction_slider.h"
#include "settings/number_text.h"
#include "settings/parameter_file.h"

namespace {

constexpr std::string_view sound_node = "/general/sound";

// The last rate in list order that is at least `rate`; the first when none is.
int rate_index(int rate) {
    int index = 0;
    for (std::size_t entry = 0; entry < SoundSettingDialog::playback_rates.size(); ++entry) {
        if (SoundSettingDialog::playback_rates[entry] >= rate) index = static_cast<int>(entry);
    }
    return index;
}

QString to_qstring(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SoundSettingDialog::SoundSettingDialog(ParameterFile& parameter_file, QWidget* owner)
    : ModalDialog(owner, "Sound Setting"),
      settings(parameter_file),
      enable_sound(with_id(new QCheckBox(QStringLiteral("Enable Sound Emulation"), this), enable_sound_id)),
      playback_freq(with_id(new QComboBox(this), playback_freq_id)),
      buffer_size(with_id(new QLineEdit(this), buffer_size_id)),
      volume(with_id(new FractionSlider(this, 0), volume_id)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(enable_sound);
    layout->addWidget(new QLabel(QStringLiteral("Playback Freq.(Hz)"), this));
    for (int rate : playback_rates) playback_freq->addItem(to_qstring(print_int(rate)));
    layout->addWidget(playback_freq);
    layout->addWidget(new QLabel(QStringLiteral("Sound Buffer Size (ms)"), this));
    // Digits only, as a number-only edit takes them; an empty text is kept as it is.
    buffer_size->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), buffer_size));
    layout->addWidget(buffer_size);
    layout->addWidget(new QLabel(QStringLiteral("Volume"), this));
    layout->addWidget(volume);
    add_ok_cancel(*layout);

    settings.change_node(sound_node);
    enable_sound->setChecked(settings.get_int("enable_sound") != 0);
    playback_freq->setCurrentIndex(rate_index(settings.get_int("playback_freq")));
    buffer_size->setText(to_qstring(settings.get_string("buffer_size")));
    volume->set_truncated(settings.get_float("volume"));
}

void SoundSettingDialog::on_ok() {
    settings.change_node(sound_node);
    settings.set_int("enable_sound", enable_sound->isChecked() ? 1 : 0);
    settings.set_string("playback_freq", playback_freq->currentText().toStdString());
    settings.set_string("buffer_size", buffer_size->text().toStdString());
    settings.set_string("volume", print_float(volume->fraction()));
    done(accepted_result);
}
