/*
 * Works the sound settings dialog through its widgets and checks how it turns the keys under
 * "/general/sound/" into controls and back. Each test opens the dialog on the default settings or
 * on keys it has set, then ends it with OK or Cancel and reads the keys again. An accepted OK
 * gives 1 whether or not something changed. A buffer size out of range is the one input shown here
 * that keeps the dialog open, with a message box and without a key written.
 */
#include "app/sound_setting_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/dialog_test_support.h"
#include "tests/support/message_box_recorder.h"

namespace {

class SoundSettingDialogTest : public SettingDialogTest<SoundSettingDialog> {
protected:
    SoundSettingDialogTest() : SettingDialogTest("/general/sound/") {}
};

TEST_F(SoundSettingDialogTest, ShowsTheDefaults) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Sound Setting");
    EXPECT_EQ(find<QCheckBox>(1010).text(), "Enable Sound Emulation");
    EXPECT_TRUE(find<QCheckBox>(1010).isChecked());

    const auto& rates = find<QComboBox>(1009);
    // The order matters: the rates fall from top to bottom, which the choice of a rate below
    // relies on, and index 8 is 7650.
    const QStringList expected{"96000", "48000", "44100", "42667", "32000", "22050", "16000", "11025", "7650"};
    QStringList listed;
    for (int index = 0; index < rates.count(); ++index) listed.append(rates.itemText(index));
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(rates.isEditable());
    EXPECT_EQ(rates.currentText(), "44100");

    EXPECT_EQ(find<QLineEdit>(1012).text(), "200");
    EXPECT_EQ(find<QLineEdit>(1012).toolTip(), "30 to 10000 ms; a shorter buffer would drop out.");

    const auto& volume = find<QSlider>(1013);
    EXPECT_EQ(volume.minimum(), 0);
    EXPECT_EQ(volume.maximum(), 1000);
    EXPECT_EQ(volume.pageStep(), 100);
    EXPECT_NE(volume.tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(volume.value(), 500);
}

// For 40000 the entries 96000 down to 42667 are large enough and 32000 is not, so 42667 is shown.
// 100000 is above every entry and takes the first one; 0 and -5 are below them all and take the
// last.
TEST_F(SoundSettingDialogTest, ShowsTheLastRateThatIsAtLeastTheSetting) {
    const std::array<std::pair<int, const char*>, 8> cases{{
        {40000, "42667"}, {100000, "96000"}, {44100, "44100"}, {44101, "48000"},
        {7650, "7650"}, {0, "7650"}, {-5, "7650"}, {96000, "96000"},
    }};
    for (const auto& [rate, shown] : cases) {
        set_key("playback_freq", std::to_string(rate));
        open();
        EXPECT_EQ(find<QComboBox>(1009).currentText(), shown) << rate;
    }
}

// The fraction is cut off here, where the graphics dialog rounds its gamma: 0.2509 gives 250 and
// not 251. Values outside 0 to 1 stop at the ends, and text that is no number counts as 0.
TEST_F(SoundSettingDialogTest, VolumeIsTruncatedAndHeldAtTheEnds) {
    const std::array<std::pair<const char*, int>, 6> cases{{
        {"0.2509", 250}, {"0.0019", 1}, {"1.000000", 1000}, {"4", 1000}, {"-0.5", 0}, {"abc", 0},
    }};
    for (const auto& [text, position] : cases) {
        set_key("volume", text);
        open();
        EXPECT_EQ(find<QSlider>(1013).value(), position) << text;
    }
}

TEST_F(SoundSettingDialogTest, OkStoresEveryControlAndEndsWithOne) {
    open();
    find<QCheckBox>(1010).setChecked(false);
    find<QComboBox>(1009).setCurrentIndex(8);
    find<QLineEdit>(1012).setText("60");
    find<QSlider>(1013).setValue(750);
    EXPECT_EQ(ok(), 1);
    EXPECT_EQ(key("enable_sound"), "0");
    EXPECT_EQ(key("playback_freq"), "7650");
    EXPECT_EQ(key("buffer_size"), "60");
    EXPECT_EQ(key("volume"), "0.750000");

    // The second dialog loads what the first one stored, so the volume has to come through a full
    // load and store unchanged.
    open();
    EXPECT_FALSE(find<QCheckBox>(1010).isChecked());
    find<QCheckBox>(1010).setChecked(true);
    EXPECT_EQ(ok(), 1) << "even without a change";
    EXPECT_EQ(key("enable_sound"), "1");
    EXPECT_EQ(key("volume"), "0.750000");
}

// A rate missing from the list does not survive an OK, even when the user touches nothing.
TEST_F(SoundSettingDialogTest, OkWritesTheRateListedRatherThanTheSetting) {
    set_key("playback_freq", "40000");
    open();
    ok();
    EXPECT_EQ(key("playback_freq"), "42667");
}

TEST_F(SoundSettingDialogTest, TheBufferSizeTakesDigitsOnlyAndIsStoredAsTyped) {
    open();
    auto& edit = find<QLineEdit>(1012);
    dialog->show();
    edit.clear();
    // Typed key by key because setText() goes past the validator; the letter, the minus sign and
    // the space are dropped and "125" is left.
    QTest::keyClicks(&edit, "1a2-5 ");
    EXPECT_EQ(edit.text(), "125");
    EXPECT_EQ(ok(), 1);
    EXPECT_EQ(key("buffer_size"), "125");
}

TEST_F(SoundSettingDialogTest, ABufferSizeTheOutputRefusesIsNamedAndNothingIsStored) {
    // Empty, zero, below the gap-free size, above the largest, beyond int, and negative (which
    // only a program could put into the edit).
    for (const char* text : {"", "0", "29", "10001", "99999999999", "-5"}) {
        SCOPED_TRACE(text);
        open();
        dialog->show();
        // A second change, which must not be stored either: the size has to be checked before the
        // first key is written.
        find<QCheckBox>(1010).setChecked(false);
        // setText() is not held to digits, which is how "-5" gets into the edit.
        find<QLineEdit>(1012).setText(text);
        // Takes the message box while in scope, so that none waits for a click.
        const MessageBoxRecorder recorder;
        find<QPushButton>(1).click();
        EXPECT_EQ(recorder.boxes,
                  (std::vector<MessageBoxRecorder::Box>{{"The sound buffer size must be 30 to 10000 ms.", "Sound Setting"}}));
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        // Still 0, since neither OK nor Cancel has ended the dialog.
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(find<QLineEdit>(1012).text(), text) << "for the user to mend";
        EXPECT_EQ(key("buffer_size"), "200");
        EXPECT_EQ(key("enable_sound"), "1");
    }
    // Both ends of the range are accepted.
    for (const char* text : {"30", "10000"}) {
        open();
        find<QLineEdit>(1012).setText(text);
        const MessageBoxRecorder recorder;
        EXPECT_EQ(ok(), 1) << text;
        EXPECT_TRUE(recorder.boxes.empty()) << text;
        EXPECT_EQ(key("buffer_size"), text);
    }
}

TEST_F(SoundSettingDialogTest, CancelWritesNothing) {
    open();
    find<QCheckBox>(1010).setChecked(false);
    // An OK would refuse 5, but Cancel has to close the dialog without checking it.
    find<QLineEdit>(1012).setText("5");
    find<QPushButton>(2).click();
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(key("enable_sound"), "1");
    EXPECT_EQ(key("buffer_size"), "200");
}

}  // namespace
