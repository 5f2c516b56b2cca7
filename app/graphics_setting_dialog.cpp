/*
 * Builds the dialog from the tables below, fills its controls from the settings, and writes them
 * back on OK. The constructor also keeps a snapshot of the texture keys as stored; on_ok reads the
 * same keys again after writing, and comparing the two picks the result. Cancel leaves through the
 * base class with nothing written. Both passes first move the shared settings object to the
 * graphics node, since the keys are looked up in its current node.
 */
#include "app/graphics_setting_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <string_view>

#include "app/fraction_slider.h"
#include "settings/number_text.h"
#include "settings/parameter_file.h"

namespace {

constexpr std::string_view graphics_node = "/general/graphics";

struct Control {
    int id;
    const char* text;
};

// By "texture_format".
constexpr std::array<Control, 3> format_controls{{
    {1003, "24bit Color"},
    {1002, "16bit Color"},
    {1004, "DXT1 Texture Compression"},
}};
// The index in format_controls and the stored key value, not the control id 1004.
constexpr int dxt1_format = 2;
// DXT1 pages are made of 4 x 4 blocks: they cannot be reduced below a quarter.
constexpr int dxt1_reduction_limit = 2;

struct Switch {
    Control control;
    std::string_view key;
};

// Position ties an entry to its checkbox in `switches`, so the two arrays must keep the same size.
// Of these keys only "texture_mipmap" is in the snapshot: a change to the others alone is saved
// but still ends with 2.
constexpr std::array<Switch, 6> switch_controls{{
    {{1006, "No Wait"}, "no_wait"},
    {{1007, "Show FPS"}, "show_fps"},
    {{1009, "Fake Interlace"}, "interlace"},
    {{1010, "Texture Filtering"}, "texture_filtering"},
    {{1011, "Depth Bias"}, "depth_bias"},
    {{1012, "Use MIPMAP"}, "texture_mipmap"},
}};

// By "texture_reduction".
constexpr std::array<const char*, 5> reduction_texts{"no reduce", "1/2", "1/4", "1/8", "1/16"};

}  // namespace

GraphicsSettingDialog::GraphicsSettingDialog(ParameterFile& parameter_file, QWidget* owner)
    : ModalDialog(owner, "Graphics Setting"),
      settings(parameter_file),
      reduction_list(with_id(new QComboBox(this), texture_reduction_id)),
      gamma_slider(with_id(new FractionSlider(this, FractionSlider::scale / 2), gamma_correction_id)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* format_group = new QGroupBox(QStringLiteral("Texture Format"), this);
    auto* format_layout = new QVBoxLayout(format_group);
    for (std::size_t format = 0; format < format_controls.size(); ++format) {
        const Control& control = format_controls[format];
        format_buttons[format] = with_id(new QRadioButton(QString::fromUtf8(control.text), format_group), control.id);
        format_layout->addWidget(format_buttons[format]);
    }
    layout->addWidget(format_group);

    for (std::size_t index = 0; index < switch_controls.size(); ++index) {
        const Control& control = switch_controls[index].control;
        switches[index] = with_id(new QCheckBox(QString::fromUtf8(control.text), this), control.id);
        layout->addWidget(switches[index]);
    }

    layout->addWidget(new QLabel(QStringLiteral("Texture Reduction"), this));
    for (const char* text : reduction_texts) reduction_list->addItem(QString::fromUtf8(text));
    layout->addWidget(reduction_list);

    layout->addWidget(new QLabel(QStringLiteral("Gamma Correction"), this));
    layout->addWidget(gamma_slider);
    add_ok_cancel(*layout);

    settings.change_node(graphics_node);
    // Taken before the controls are filled, so it holds the raw stored values, even those no
    // control can show.
    opened_with = read_texture_keys();
    // A format without a button leaves all three clear, and the key as it is.
    if (opened_with.texture_format >= 0 && opened_with.texture_format < static_cast<int>(format_buttons.size())) {
        format_buttons[static_cast<std::size_t>(opened_with.texture_format)]->setChecked(true);
    }
    // A reduction outside the list selects nothing.
    reduction_list->setCurrentIndex(opened_with.texture_reduction);
    // Rounding brings a stored multiple of 0.001 back to its own position even when the float
    // product falls just short of it; truncation could lose a step.
    gamma_slider->set_rounded(opened_with.gamma_correction);
    for (std::size_t index = 0; index < switch_controls.size(); ++index) {
        // Any nonzero value ticks the box; a stored 5 goes back as 1 on OK.
        switches[index]->setChecked(settings.get_int(switch_controls[index].key) != 0);
    }
}

GraphicsSettingDialog::TextureKeys GraphicsSettingDialog::read_texture_keys() {
    return {settings.get_int("texture_format"), settings.get_int("texture_reduction"),
            settings.get_float("gamma_correction"), settings.get_int("texture_mipmap")};
}

void GraphicsSettingDialog::on_ok() {
    settings.change_node(graphics_node);
    for (std::size_t format = 0; format < format_buttons.size(); ++format) {
        if (format_buttons[format]->isChecked()) {
            settings.set_int("texture_format", static_cast<int>(format));
            break;
        }
    }
    for (std::size_t index = 0; index < switch_controls.size(); ++index) {
        settings.set_int(switch_controls[index].key, switches[index]->isChecked() ? 1 : 0);
    }
    // With nothing selected the key keeps its value: -1 would be no reduction the renderer knows.
    if (int reduction = reduction_list->currentIndex(); reduction >= 0) {
        // The limit is applied only here, not in the list: with DXT1, choosing 1/8 gives index 3,
        // which is stored as 2, that is 1/4.
        if (format_buttons[dxt1_format]->isChecked() && reduction > dxt1_reduction_limit) {
            reduction = dxt1_reduction_limit;
        }
        settings.set_int("texture_reduction", reduction);
    }
    settings.set_string("gamma_correction", print_float(gamma_slider->fraction()));
    // Compares what was stored, not what was picked: opened with DXT1 and reduction 2, a choice of
    // 1/16 is cut back to 2 and counts as no change.
    done(read_texture_keys() == opened_with ? cancelled_result : accepted_result);
}
