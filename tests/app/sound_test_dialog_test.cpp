/*
 * Checks the sound test dialog, which plays songs of the running game by number and keeps its
 * sound going from a timer. The tests call tick() directly instead of waiting for the timer, press
 * keys on a fake keyboard and compare the list of calls that reached a fake game. A game counts as
 * running while a RunningEmulator for it is in scope; without one the dialog must do nothing to
 * it. What the game throws has to close the dialog and be kept for the emulation loop.
 */
#include "app/sound_test_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/up_down_control.h"
#include "input/keyboard_device.h"
#include "tests/app/dialog_test_support.h"
#include "tests/input/fake_devices.h"

namespace {

// The two Enter keys have separate positions in the keyboard table, so the dialog has to look at
// both.
constexpr int key_return = 0x1C;
constexpr int key_keypad_enter = 0x9C;

using Calls = std::vector<std::string>;

class SoundTestDialogTest : public testing::Test {
protected:
    // The device takes over the fake keyboard, while keys stays as a plain pointer for pressing
    // and releasing. The dialog gets a plain pointer to the device.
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
    QLineEdit& song() { return find<QLineEdit>(1017); }
    // The up-down control's arrow that points that way.
    QToolButton& arrow(Qt::ArrowType type) {
        for (QToolButton* button : find<UpDownControl>(1016).findChildren<QToolButton*>()) {
            if (button->arrowType() == type) return *button;
        }
        throw std::runtime_error("no arrow");
    }

    QApplication& application = widget_application();
    FakeKeyboard* keys;
    std::unique_ptr<KeyboardDevice> keyboard;
    // Declared after the keyboard and so destroyed before it, because the dialog reads the device
    // it points to.
    std::unique_ptr<SoundTestDialog> dialog;
    FakeEmulator game;
};

TEST_F(SoundTestDialogTest, OpensAtSongZeroWithItsTimerRunning) {
    EXPECT_EQ(dialog->windowTitle(), "Sound Test");
    EXPECT_EQ(song().text(), "0");
    const auto& up_down = find<UpDownControl>(1016);
    EXPECT_EQ(up_down.minimum(), 0);
    EXPECT_EQ(up_down.maximum(), 255);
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

// The first entry also shows that the number comes from the edit when Play is clicked, not from
// the song 0 it opened with.
TEST_F(SoundTestDialogTest, PlayStartsTheSongNumberShown) {
    const RunningEmulator running(game);
    song().setText("12");
    find<QPushButton>(1018).click();
    find<QPushButton>(1019).click();
    EXPECT_EQ(game.calls, (Calls{"play_song 12", "stop_sound"}));
}

TEST_F(SoundTestDialogTest, PlayReadsTheNumberAsTyped) {
    const RunningEmulator running(game);
    dialog->show();
    // Digits only; a number beyond the up-down control's range is played as it stands.
    struct Case {
        const char* typed;
        const char* shown;
        const char* played;
    };
    // The edit keeps what was typed while the number is read from it: "007" stays on show and
    // plays song 7, and an empty edit plays song 0. 300 is above the control's maximum of 255 and
    // is still played.
    for (const Case c : {Case{"37", "37", "play_song 37"}, Case{"300", "300", "play_song 300"},
                         Case{"4x2", "42", "play_song 42"}, Case{"", "", "play_song 0"},
                         Case{"007", "007", "play_song 7"}}) {
        game.calls.clear();
        // Typing adds to the text already there, so the edit is emptied first.
        song().clear();
        QTest::keyClicks(&song(), c.typed);
        EXPECT_EQ(song().text(), c.shown) << c.typed;
        find<QPushButton>(1018).click();
        EXPECT_EQ(game.calls, Calls{c.played}) << c.typed;
    }
}

TEST_F(SoundTestDialogTest, TheUpDownControlStepsTheNumberAsTypedWithinItsRange) {
    dialog->show();
    struct Case {
        const char* typed;
        std::function<void()> step;
        const char* shown;
    };
    // Each helper returns an action to be run later, so the step happens after the case's number
    // has been put into the edit.
    const auto click = [this](Qt::ArrowType type) { return [this, type] { arrow(type).click(); }; };
    const auto press = [this](Qt::Key key) { return [this, key] { QTest::keyClick(&song(), key); }; };
    // The typed number is brought into 0 to 255 before the step, and the result is held there too.
    // 300 first becomes 255, so the right arrow leaves 255 and the left one gives 254. An empty
    // edit counts as 0 and steps up to 1.
    const Case cases[] = {
        {"12", click(Qt::RightArrow), "13"}, {"12", click(Qt::LeftArrow), "11"},
        {"0", click(Qt::LeftArrow), "0"},    {"255", click(Qt::RightArrow), "255"},
        {"300", click(Qt::RightArrow), "255"}, {"300", click(Qt::LeftArrow), "254"},
        {"", click(Qt::RightArrow), "1"},    {"5", press(Qt::Key_Up), "6"},
        {"5", press(Qt::Key_Down), "4"},     {"0", press(Qt::Key_Down), "0"},
    };
    for (const Case& c : cases) {
        song().setText(c.typed);
        c.step();
        EXPECT_EQ(song().text(), c.shown) << c.typed;
    }
}

// A song starts on the tick where Enter goes from up to down. Of the five ticks, the first and the
// fourth see a new press and play before feeding the sound; the second sees the key still held,
// and the third and fifth see it released. That makes two songs and five updates.
TEST_F(SoundTestDialogTest, HoldingEnterPlaysOnceAndPressingItAgainRestarts) {
    // The Return key and the keypad's Enter alike.
    for (const int enter : {key_return, key_keypad_enter}) {
        SCOPED_TRACE(enter);
        // A new game for each key, so its list of calls starts empty.
        FakeEmulator fresh;
        const RunningEmulator running(fresh);
        song().setText("3");
        keys->press(enter);
        dialog->tick();
        dialog->tick();
        keys->release(enter);
        dialog->tick();
        keys->press(enter);
        dialog->tick();
        // Leaves the key up for the next round, and the tick after it lets the dialog notice.
        keys->release(enter);
        dialog->tick();
        EXPECT_EQ(fresh.calls, (Calls{"play_song 3", "update_sound", "update_sound", "update_sound", "play_song 3",
                                      "update_sound", "update_sound"}));
    }
}

TEST_F(SoundTestDialogTest, EnterReachesNoButton) {
    // The key is the timer's: a default button taking it too would play the song twice.
    const RunningEmulator running(game);
    dialog->show();
    // Tried with the focus in the edit and on Play itself, as a focused button in a Qt dialog may
    // otherwise take Enter as a click.
    for (QWidget* focus : std::initializer_list<QWidget*>{&song(), &find<QPushButton>(1018)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_TRUE(game.calls.empty());
    // Enter must not accept the dialog either.
    EXPECT_TRUE(dialog->isVisible());
}

// No RunningEmulator is in scope, so the key, the tick and both buttons find no game and must pass
// quietly.
TEST_F(SoundTestDialogTest, WithoutAGameNothingIsPlayedAndTheTimerStillRuns) {
    keys->press(key_return);
    dialog->tick();
    find<QPushButton>(1018).click();
    find<QPushButton>(1019).click();
    EXPECT_TRUE(find<QTimer>(1).isActive());
}

// The keyboard may be null: the tick then skips the Enter keys but still feeds the sound.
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

// Qt does not support exceptions passing through its event handling, so the dialog has to catch
// them in the tick and in both buttons. It ends itself with 2, stops its timer and hands the error
// on.
TEST_F(SoundTestDialogTest, WhatTheGameThrowsEndsTheDialogAndGoesToTheEmulationLoop) {
    struct Case {
        const char* failing;
        std::function<void()> action;
        Calls calls;  // the game's calls up to the one that threw, and none after it
    };
    const Case cases[] = {
        {"update_sound", [this] { dialog->tick(); }, {"update_sound"}},
        {"play_song",
         [this] {
             // Here the song fails inside the tick. The expected list holds "play_song 0" alone,
             // so the key is handled before the sound is fed, and the feeding is skipped after the
             // failure.
             keys->press(key_keypad_enter);
             dialog->tick();
             // The keyboard is shared by all the cases, so the key must not stay down for the next
             // one.
             keys->release(key_keypad_enter);
         },
         {"play_song 0"}},
        {"play_song", [this] { find<QPushButton>(1018).click(); }, {"play_song 0"}},
        {"stop_sound", [this] { find<QPushButton>(1019).click(); }, {"stop_sound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // Each failure ends the dialog, so every case needs a new one.
        dialog = std::make_unique<SoundTestDialog>(keyboard.get(), nullptr);
        dialog->show();
        ThrowingEmulator failing(c.failing);
        const RunningEmulator running(failing);
        c.action();
        EXPECT_EQ(failing.calls, c.calls);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), 2);
        EXPECT_FALSE(find<QTimer>(1).isActive()) << "no tick reaches the game again";
        const std::exception_ptr handed = take_handed_error();
        // Rethrowing a null exception_ptr is undefined, so the test has to stop here if nothing
        // was handed over.
        ASSERT_NE(handed, nullptr);
        try {
            // Thrown again to check that type and message have survived; an exception of another
            // type would leave the test and fail it.
            std::rethrow_exception(handed);
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), ThrowingEmulator::message);
        }
    }
}

}  // namespace
