#pragma once

#include <array>

#include "app/modal_dialog.h"

class FractionSlider;
class ParameterFile;
class QCheckBox;
class QComboBox;
class QRadioButton;

// "Graphics Setting": the keys of "/general/graphics". It ends with 1 only when one of the keys
// that need new textures (format, reduction, gamma, mip-maps) has changed, else with 2.
class GraphicsSettingDialog : public ModalDialog {
public:
    static constexpr int texture_reduction_id = 1008;
    static constexpr int gamma_correction_id = 1014;

    // Reads the settings; a key that is missing throws EmulationError.
    GraphicsSettingDialog(ParameterFile& settings, QWidget* owner);

protected:
    void on_ok() override;

private:
    // What the keys above held when the dialog opened.
    struct TextureKeys {
        int texture_format;
        int texture_reduction;
        float gamma_correction;
        int texture_mipmap;
        bool operator==(const TextureKeys&) const = default;
    };

    TextureKeys read_texture_keys();

    ParameterFile& settings;
    TextureKeys opened_with{};
    std::array<QRadioButton*, 3> format_buttons{};
    std::array<QCheckBox*, 6> switches{};
    QComboBox* reduction_list;
    FractionSlider* gamma_slider;
};
