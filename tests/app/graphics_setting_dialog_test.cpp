/*
 * Works the graphics settings dialog through its widgets and checks what it shows from the keys
 * under "/general/graphics/" and what it writes back. A test sets keys, calls open(), changes
 * controls found by their numeric ids and ends with ok(), whose result is 1 when the textures have
 * to be made again and 2 when they do not. The settings outlive each dialog, so a second open()
 * within a test starts from what the first one stored.
 */
#include "app/graphics_setting_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "tests/app/dialog_test_support.h"
#include "tests/settings/settings_files.h"

namespace {

// Ties a check box to its label and to the key it edits, so that the tests of showing and of
// storing walk the same table.
struct Switch {
    int id;
    const char* text;
    const char* key;
};

constexpr std::array<Switch, 6> switches{{
    {1006, "No Wait", "no_wait"},
    {1007, "Show FPS", "show_fps"},
    {1009, "Fake Interlace", "interlace"},
    {1010, "Texture Filtering", "texture_filtering"},
    {1011, "Depth Bias", "depth_bias"},
    {1012, "Use MIPMAP", "texture_mipmap"},
}};

// Radio buttons by "texture_format".
constexpr std::array<int, 3> format_ids{1003, 1002, 1004};

// Hands the base the path of the group, which lets the tests name keys by their last part.
class GraphicsSettingDialogTest : public SettingDialogTest<GraphicsSettingDialog> {
protected:
    GraphicsSettingDialogTest() : SettingDialogTest("/general/graphics/") {}
};

TEST_F(GraphicsSettingDialogTest, ShowsTheDefaults) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Graphics Setting");
    EXPECT_EQ(find<QRadioButton>(1003).text(), "24bit Color");
    EXPECT_EQ(find<QRadioButton>(1002).text(), "16bit Color");
    EXPECT_EQ(find<QRadioButton>(1004).text(), "DXT1 Texture Compression");
    // The default "texture_format" is 1, and position 1 of format_ids is button 1002.
    EXPECT_FALSE(find<QRadioButton>(1003).isChecked());
    EXPECT_TRUE(find<QRadioButton>(1002).isChecked());
    EXPECT_FALSE(find<QRadioButton>(1004).isChecked());

    const auto& reduction = find<QComboBox>(1008);
    ASSERT_EQ(reduction.count(), 5);
    const std::array<const char*, 5> texts{"no reduce", "1/2", "1/4", "1/8", "1/16"};
    for (int index = 0; index < 5; ++index) EXPECT_EQ(reduction.itemText(index), texts[index]);
    // The index is the stored number itself: 2 selects "1/4".
    EXPECT_EQ(reduction.currentIndex(), 2);
    EXPECT_FALSE(reduction.isEditable());

    const auto& gamma = find<QSlider>(1014);
    EXPECT_EQ(gamma.minimum(), 0);
    EXPECT_EQ(gamma.maximum(), 1000);
    EXPECT_EQ(gamma.pageStep(), 100);
    EXPECT_EQ(gamma.tickInterval(), 500);
    // The slider counts thousandths, so a gamma of 0.650000 stands at 650.
    EXPECT_EQ(gamma.value(), 650);

    for (const Switch& item : switches) {
        EXPECT_EQ(find<QCheckBox>(item.id).text(), item.text);
        EXPECT_EQ(find<QCheckBox>(item.id).isChecked(), key(item.key) != "0") << item.key;
    }
}

// A value other than "0" counts as set, but a toggled box stores just "0" or "1". With "7" the box
// opens checked, is cleared and stores "0"; with "0" it opens clear, is checked and stores "1".
TEST_F(GraphicsSettingDialogTest, EachSwitchFollowsItsKeyBothWays) {
    for (const Switch& item : switches) {
        for (const char* value : {"0", "1", "7"}) {
            set_key(item.key, value);
            open();
            const bool set = std::string(value) != "0";
            EXPECT_EQ(find<QCheckBox>(item.id).isChecked(), set) << item.key << " = " << value;
            find<QCheckBox>(item.id).setChecked(!set);
            ok();
            EXPECT_EQ(key(item.key), set ? "0" : "1") << item.key;
        }
    }
}

// Comparing the two saved files covers keys that no control shows, and also a change of mere
// notation in a number.
TEST_F(GraphicsSettingDialogTest, OkWithoutChangesEndsWithTwoAndKeepsEveryKey) {
    const TemporaryFolder folder;
    ASSERT_TRUE(settings.save(folder / "before.xml"));
    open();
    EXPECT_EQ(ok(), 2);
    // The gamma passes through slider position 650 and is written with six decimals, so the files
    // match because the default has that form too.
    EXPECT_EQ(key("gamma_correction"), "0.650000");
    ASSERT_TRUE(settings.save(folder / "after.xml"));
    EXPECT_EQ(read_text(folder / "after.xml"), read_text(folder / "before.xml"));
}

// The result tells the caller about textures, not about whether something was stored: both keys
// change here and the result is still 2.
TEST_F(GraphicsSettingDialogTest, SwitchesAloneNeedNoNewTextures) {
    open();
    find<QCheckBox>(1007).setChecked(true);
    find<QCheckBox>(1011).setChecked(false);
    EXPECT_EQ(ok(), 2);
    EXPECT_EQ(key("show_fps"), "1");
    EXPECT_EQ(key("depth_bias"), "0");
}

TEST_F(GraphicsSettingDialogTest, EachTextureKeyChangedEndsWithOne) {
    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; the dialog
        // comes in as the argument.
        void (*make)(GraphicsSettingDialog&);
        const char* key;
        const char* stored;
    };
    const std::array<Change, 4> changes{{
        {"format", [](GraphicsSettingDialog& d) { control<QRadioButton>(d, 1003).setChecked(true); }, "texture_format",
         "0"},
        {"reduction", [](GraphicsSettingDialog& d) { control<QComboBox>(d, 1008).setCurrentIndex(4); },
         "texture_reduction", "4"},
        {"gamma", [](GraphicsSettingDialog& d) { control<QSlider>(d, 1014).setValue(800); }, "gamma_correction",
         "0.800000"},
        {"mip-maps", [](GraphicsSettingDialog& d) { control<QCheckBox>(d, 1012).setChecked(true); }, "texture_mipmap",
         "1"},
    }};
    for (const Change& change : changes) {
        // Each change is tried on the defaults and not on top of what the earlier rounds stored.
        fill_default_settings(settings);
        change.make(open());
        EXPECT_EQ(ok(), 1) << change.what;
        EXPECT_EQ(key(change.key), change.stored) << change.what;
    }
}

TEST_F(GraphicsSettingDialogTest, FormatButtonsStandForTheirFormats) {
    for (int format = 0; format < 3; ++format) {
        set_key("texture_format", std::to_string(format).c_str());
        open();
        for (int button = 0; button < 3; ++button) {
            EXPECT_EQ(find<QRadioButton>(format_ids[button]).isChecked(), button == format);
        }
        // Picks a button other than the loaded one, wrapping at the end: format 2 goes on to 0,
        // which checks button 1003 and stores "0".
        find<QRadioButton>(format_ids[(format + 1) % 3]).setChecked(true);
        ok();
        EXPECT_EQ(key("texture_format"), std::to_string((format + 1) % 3));
    }
}

// With DXT1 the stored reduction has an upper limit of 2. Index 4 is stored as 2, while index 1
// lies below the limit and stays 1.
TEST_F(GraphicsSettingDialogTest, Dxt1KeepsTheReductionAtAQuarter) {
    open();
    find<QRadioButton>(1004).setChecked(true);
    find<QComboBox>(1008).setCurrentIndex(4);
    EXPECT_EQ(ok(), 1);
    EXPECT_EQ(key("texture_format"), "2");
    EXPECT_EQ(key("texture_reduction"), "2");

    // The stored format is still 2 from the first part, so this dialog opens with DXT1 chosen.
    open();
    find<QComboBox>(1008).setCurrentIndex(1);
    ok();
    EXPECT_EQ(key("texture_reduction"), "1");
    open();
    find<QRadioButton>(1002).setChecked(true);
    find<QComboBox>(1008).setCurrentIndex(3);
    ok();
    EXPECT_EQ(key("texture_reduction"), "3") << "only DXT1 is held at 2";
}

// Values that no control can show must survive an OK. Nothing is selected for them, and an empty
// selection must not be written back as if the user had made it.
TEST_F(GraphicsSettingDialogTest, KeysWithoutAControlOfTheirValueAreLeftAsTheyAre) {
    set_key("texture_format", "5");
    set_key("texture_reduction", "9");
    open();
    for (int id : format_ids) EXPECT_FALSE(find<QRadioButton>(id).isChecked());
    EXPECT_EQ(find<QComboBox>(1008).currentIndex(), -1);
    EXPECT_EQ(ok(), 2);
    EXPECT_EQ(key("texture_format"), "5");
    EXPECT_EQ(key("texture_reduction"), "9") << "not the -1 of an empty selection";

    // Here the stored value equals the index Qt uses for no selection, and it has to be kept as
    // well.
    set_key("texture_reduction", "-1");
    open();
    EXPECT_EQ(find<QComboBox>(1008).currentIndex(), -1);
    ok();
    EXPECT_EQ(key("texture_reduction"), "-1");
}

// The text times 1000 is rounded: 0.6504 gives 650.4 and so 650, 0.6506 gives 650.6 and so 651.
// 2.5 and -3 lie outside the slider and stop at 1000 and 0. "nan" has no nearest position and has
// to end at 0.
TEST_F(GraphicsSettingDialogTest, GammaIsRoundedToTheNearestPositionAndHeldAtTheEnds) {
    const std::array<std::pair<const char*, int>, 7> cases{{
        {"0.6504", 650}, {"0.6506", 651}, {"0.0004", 0}, {"1.000000", 1000},
        {"2.5", 1000}, {"-3", 0}, {"nan", 0},
    }};
    for (const auto& [text, position] : cases) {
        set_key("gamma_correction", text);
        open();
        EXPECT_EQ(find<QSlider>(1014).value(), position) << text;
    }
}

TEST_F(GraphicsSettingDialogTest, CancelWritesNothing) {
    open();
    find<QRadioButton>(1004).setChecked(true);
    find<QCheckBox>(1006).setChecked(true);
    find<QSlider>(1014).setValue(10);
    find<QPushButton>(2).click();
    // Cancel shares the result 2 with an OK that needs no new textures.
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(key("texture_format"), "1");
    EXPECT_EQ(key("no_wait"), "0");
    EXPECT_EQ(key("gamma_correction"), "0.650000");
}

// The bare key name is looked up in the current node, so it is found here if the dialog has moved
// there from the sound group. Going back to the sound group before the second opening keeps the
// Cancel check independent of the OK check.
TEST_F(GraphicsSettingDialogTest, LeavesTheGraphicsGroupCurrent) {
    settings.change_node("/general/sound");
    open();
    ok();
    EXPECT_EQ(settings.get_string("texture_mipmap"), "0");
    settings.change_node("/general/sound");
    open();
    find<QPushButton>(2).click();
    EXPECT_EQ(settings.get_string("texture_mipmap"), "0");
}

// The format is present but the other graphics keys are not. The constructor has to throw for them
// instead of falling back to a default.
TEST_F(GraphicsSettingDialogTest, AMissingKeyFailsTheOpening) {
    ParameterFile sparse;
    sparse.create_new();
    sparse.set_string("/version", "2");
    sparse.set_string("/general/graphics/texture_format", "1");
    EXPECT_THROW(GraphicsSettingDialog(sparse, nullptr), std::exception);
}

}  // namespace
