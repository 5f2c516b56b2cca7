/*
 * Feeds key events to Qt and checks the table of key states that QtKeyboard keeps from them. The
 * keyboard listens to the whole application, so events sent to either window or to the application
 * object itself reach it. The fixture makes the offscreen application first, then a keyboard and a
 * shown window for each test; down and keys_down read the table back.
 */
#include "platform/qt_keyboard.h"

#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/platform/offscreen_application.h"

namespace {

constexpr int key_left = 0xCB;
constexpr int key_c = 0x2E;

// Can only run while no application exists. The fixture's application is never destroyed, so this
// test is skipped when a fixture test ran earlier in the same process.
TEST(QtKeyboardWithoutApplication, IsNotCreated) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "this program already runs a Qt application";
    EXPECT_EQ(QtKeyboard::create(), nullptr);
}

class QtKeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        keyboard = QtKeyboard::create();
        ASSERT_NE(keyboard, nullptr);
        window.resize(64, 64);
        window.show();
    }

    bool down(int number) const { return keyboard->key_states()[static_cast<std::size_t>(number)] == KEY_DOWN; }

    // Counts any nonzero state, so a stray entry shows even if it is not KEY_DOWN.
    int keys_down() const {
        int count = 0;
        for (std::uint8_t state : keyboard->key_states()) count += state != 0;
        return count;
    }

    // Builds the event by hand because QTest::keyPress offers no auto-repeat flag; sendEvent
    // delivers it before returning.
    void send_key(QEvent::Type type, Qt::Key key, bool auto_repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), auto_repeat);
        QCoreApplication::sendEvent(&window, &event);
    }

    // Only delivers the event; the application's real state is left as it is.
    void change_application_state(Qt::ApplicationState state) {
        QApplicationStateChangeEvent event(state);
        QCoreApplication::sendEvent(&application, &event);
    }

    // Members are built in this order, and a QWindow needs an existing QGuiApplication.
    QGuiApplication& application = offscreen_application();  // before the window
    std::unique_ptr<QtKeyboard> keyboard;
    QWindow window;
};

TEST_F(QtKeyboardTest, PressAndReleaseSetAndClearBitSeven) {
    QTest::keyPress(&window, Qt::Key_Left);
    EXPECT_TRUE(down(key_left));
    EXPECT_EQ(keys_down(), 1);
    QTest::keyPress(&window, Qt::Key_C);
    EXPECT_TRUE(down(key_c));
    QTest::keyRelease(&window, Qt::Key_Left);
    EXPECT_FALSE(down(key_left));
    EXPECT_TRUE(down(key_c));
    QTest::keyRelease(&window, Qt::Key_C);
    EXPECT_EQ(keys_down(), 0);
}

TEST_F(QtKeyboardTest, EventsToAnyObjectOfTheApplicationCount) {
    // The picture's GL window holds the focus, not the main window: both must feed the table.
    QWindow other;
    QTest::keyPress(&other, Qt::Key_C);
    EXPECT_TRUE(down(key_c));
    QTest::keyRelease(&other, Qt::Key_C);
    EXPECT_FALSE(down(key_c));
}

TEST_F(QtKeyboardTest, AutoRepeatIsIgnored) {
    send_key(QEvent::KeyPress, Qt::Key_C, false);
    // Auto-repeat arrives as release and press pairs while the key is held.
    send_key(QEvent::KeyRelease, Qt::Key_C, true);
    EXPECT_TRUE(down(key_c));
    send_key(QEvent::KeyPress, Qt::Key_C, true);
    send_key(QEvent::KeyRelease, Qt::Key_C, false);
    EXPECT_FALSE(down(key_c));
}

TEST_F(QtKeyboardTest, ShiftedSymbolReleasesItsKey) {
    QTest::keyPress(&window, Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_TRUE(down(0x02));
    // The release arrives as 1, not as !, when Shift went up first; both map to 0x02.
    QTest::keyRelease(&window, Qt::Key_1);
    EXPECT_FALSE(down(0x02));
}

TEST_F(QtKeyboardTest, LosingFocusReleasesEveryKey) {
    QTest::keyPress(&window, Qt::Key_Left);
    QTest::keyPress(&window, Qt::Key_C);
    change_application_state(Qt::ApplicationInactive);
    EXPECT_EQ(keys_down(), 0);
    // Coming back does not bring them back: the releases happened while Qt could not see them.
    change_application_state(Qt::ApplicationActive);
    EXPECT_EQ(keys_down(), 0);
    QTest::keyPress(&window, Qt::Key_C);
    EXPECT_TRUE(down(key_c));
}

TEST_F(QtKeyboardTest, KeysWithoutNumberChangeNothing) {
    QTest::keyPress(&window, Qt::Key_VolumeUp);
    EXPECT_EQ(keys_down(), 0);
}

TEST_F(QtKeyboardTest, ADestroyedKeyboardStopsListening) {
    keyboard.reset();
    QTest::keyPress(&window, Qt::Key_C);  // must not reach the destroyed filter
    keyboard = QtKeyboard::create();
    // The new table starts empty; the press made while no keyboard existed is not caught up.
    EXPECT_EQ(keys_down(), 0);
}

}  // namespace
