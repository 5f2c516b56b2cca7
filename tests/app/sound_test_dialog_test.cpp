#include "app/sound_test_dialog.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/keyboard_device.h"
#include "tests/app/dialog_test_support.h"
#include "tests/input/fake_devices.h"

namespace {

constexpr int key_return = 0x1C;

using Calls = std::vector<std::string>;

class SoundTestDialogTest : public testing::Test {
protected:
    SoundTestDialogTest() {
        auto source = std::make_unique<FakeKeyboard>();
        keys = source.get();
        keyboard = std::make_unique<KeyboardDevice>(std::move(source));
        dialog = std::make_unique<SoundTestDialog>(keyboard.get(), nullptr);
    }

    template <class Control>
    Control& find(int id) {
        return control<Control>(*dialog, id);
    }

    QApplication& application = widget_application();
    FakeKeyboard* keys;
    std::unique_ptr<KeyboardDevice> keyboard;
    std::unique_ptr<SoundTestDialog> dialog;
    FakeEmulator game;
};

TEST_F(SoundTestDialogTest, OpensAtSongZeroWithItsTimerRunning) {
    EXPECT_EQ(dialog->windowTitle(), "Sound Test");
    const auto& song = find<QSpinBox>(1017);
    EXPECT_EQ(song.text(), "0");
    EXPECT_EQ(song.minimum(), 0);
    EXPECT_EQ(song.maximum(), 255);
    EXPECT_EQ(find<QPushButton>(1018).text(), "Play");
    EXPECT_EQ(find<QPushButton>(1019).text(), "Stop");
    const auto& timer = find<QTimer>(1);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 15);
    EXPECT_FALSE(timer.isSingleShot());
}

TEST_F(SoundTestDialogTest, EachTickFeedsTheRunningGamesSound) {
    const RunningEmulator running(game);
    dialog->tick();
    dialog->tick();
    EXPECT_EQ(game.calls, (Calls{"update_sound", "update_sound"}));
}

TEST_F(SoundTestDialogTest, PlayStartsTheSongNumberShown) {
    const RunningEmulator running(game);
    find<QSpinBox>(1017).setValue(12);
    find<QPushButton>(1018).click();
    find<QPushButton>(1019).click();
    EXPECT_EQ(game.calls, (Calls{"play_song 12", "stop_sound"}));
}

TEST_F(SoundTestDialogTest, PlayReadsTheNumberAsTyped) {
    const RunningEmulator running(game);
    dialog->show();
    auto& song = find<QSpinBox>(1017);
    song.selectAll();
    QTest::keyClicks(&song, "37");
    find<QPushButton>(1018).click();
    EXPECT_EQ(game.calls, (Calls{"play_song 37"}));
}

TEST_F(SoundTestDialogTest, HoldingEnterPlaysOnceAndPressingItAgainRestarts) {
    const RunningEmulator running(game);
    find<QSpinBox>(1017).setValue(3);
    keys->press(key_return);
    dialog->tick();
    dialog->tick();
    keys->release(key_return);
    dialog->tick();
    keys->press(key_return);
    dialog->tick();
    EXPECT_EQ(game.calls, (Calls{"play_song 3", "update_sound", "update_sound", "update_sound", "play_song 3",
                                 "update_sound"}));
}

TEST_F(SoundTestDialogTest, EnterReachesNoButton) {
    // The key is the timer's: a default button taking it too would play the song twice.
    const RunningEmulator running(game);
    dialog->show();
    find<QSpinBox>(1017).setFocus();
    QTest::keyClick(&find<QSpinBox>(1017), Qt::Key_Return);
    find<QPushButton>(1018).setFocus();
    QTest::keyClick(&find<QPushButton>(1018), Qt::Key_Return);
    EXPECT_TRUE(game.calls.empty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SoundTestDialogTest, WithoutAGameNothingIsPlayedAndTheTimerStillRuns) {
    keys->press(key_return);
    dialog->tick();
    find<QPushButton>(1018).click();
    find<QPushButton>(1019).click();
    EXPECT_TRUE(find<QTimer>(1).isActive());
}

TEST_F(SoundTestDialogTest, WithoutAKeyboardOnlyPlayPlays) {
    const RunningEmulator running(game);
    SoundTestDialog without_keyboard(nullptr, nullptr);
    without_keyboard.tick();
    control<QPushButton>(without_keyboard, 1018).click();
    EXPECT_EQ(game.calls, (Calls{"update_sound", "play_song 0"}));
}

TEST_F(SoundTestDialogTest, CancelStopsTheTimer) {
    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_FALSE(find<QTimer>(1).isActive());
}

}  // namespace
