#pragma once

#include <array>

#include "app/modal_dialog.h"

class FractionSlider;
class ParameterFile;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Sound Setting": the keys of "/general/sound". OK ends with 1, after which the sound output is
// opened again with them; a buffer size the output would refuse is named in a box instead, and
// the dialog stays open with nothing stored.
class SoundSettingDialog : public ModalDialog {
public:
    static constexpr int enable_sound_id = 1010;
    static constexpr int playback_freq_id = 1009;
    static constexpr int buffer_size_id = 1012;
    static constexpr int volume_id = 1013;

    // The rates offered, in list order.
    static constexpr std::array<int, 9> playback_rates{96000, 48000, 44100, 42667, 32000, 22050, 16000, 11025, 7650};

    // Reads the settings; a key that is missing throws EmulationError.
    SoundSettingDialog(ParameterFile& settings, QWidget* owner);

protected:
    void on_ok() override;

private:
    ParameterFile& settings;
    QCheckBox* enable_sound;
    QComboBox* playback_freq;
    QLineEdit* buffer_size;
    FractionSlider* volume;
};
