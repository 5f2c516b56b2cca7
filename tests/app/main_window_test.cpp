/*
 * Runs the main window under Qt with a graphics system that records requests and calls, and checks
 * its menu, title, dialogs, keys and the life of its display. SetUp() builds the MainFrame,
 * create() makes and activates the window, and the tests then trigger menu actions by command id
 * or send Qt events. The window tells the emulation loop what to do through flags such as
 * reset_requested, graphics_changed and sound_changed, and by releasing its display. No loop runs
 * here, so the tests read and clear the flags themselves and call make_display_again() where the
 * loop would act.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QListWidget>
#include <QComboBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/input_system.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "tests/app/dialog_test_support.h"
#include "tests/input/fake_devices.h"
#include "video/display_context.h"

namespace {

// Positions in the keyboard table, which differ from Qt's key values; the window has to translate
// Qt::Key_Left and Qt::Key_X into them.
constexpr int key_left = 0xCB;
constexpr int key_x = 0x2D;

// Leaves the window uncreated after SetUp(), so that a test can first arrange a failing display or
// ask for a window without a menu.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fill_default_settings(settings);
        auto system = std::make_unique<RecordingGraphicsSystem>();
        // The pointer is taken before the move below gives the object to the frame, and must not
        // be used once the frame is gone.
        graphics = system.get();
        frame = std::make_unique<MainFrame>(std::move(system));
        // These fields have to be filled in before create_window(), which takes the picture size
        // and the title from them.
        window().settings = &settings;
        window().width = 640;
        window().height = 480;
        window().title = "ovra tessa";
    }

    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on with
    // its next line.
    void create() {
        ASSERT_TRUE(frame->create_window(true));
        window().activateWindow();
        // Activation arrives from the window system some time after it is asked for, and the tests
        // that send keys need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    MainWindow& window() { return frame->window; }
    // Actions carry their command id as the object name, which HasTheMenuInOrder prints along with
    // each text.
    QAction& action(int id) { return control<QAction>(window(), id); }

    // A game chosen and its display up, as while the emulation loop runs.
    void start_game() {
        // The index is -1 until a game is chosen, so 0 already counts as a choice.
        window().system_index = 0;
        ASSERT_TRUE(window().display->ready);
    }

    // What the emulation loop does once it finds the display released.
    void make_display_again() {
        // The window's current mode is passed on, so after a switch the new context is asked for
        // in the mode just entered.
        ASSERT_TRUE(window().display->init(480, 640, window().display_window(), -1, window().fullscreen, 32, 32, 60));
    }

    // Qt needs its application object before the first widget, so this member stands ahead of the
    // frame.
    QApplication& application = widget_application();
    // The window keeps a pointer to these settings. Declared before the frame, they are destroyed
    // after it.
    ParameterFile settings;
    RecordingGraphicsSystem* graphics = nullptr;
    std::unique_ptr<MainFrame> frame;
    FakeEmulator game;
};

TEST_F(MainWindowTest, ShowsTheTitledWindowWithA640By480Picture) {
    create();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "ovra tessa");
    // The size belongs to the picture in the middle; the menu bar and the window's borders come on
    // top of it.
    EXPECT_EQ(window().centralWidget()->size(), QSize(640, 480));
    // True means that the program goes on; the tests of Esc and Exit below expect false.
    EXPECT_TRUE(frame->pump_messages());
    EXPECT_EQ(window().system_index, -1);
    EXPECT_FALSE(window().fullscreen || window().reset_requested || window().graphics_changed ||
                 window().sound_changed);
}

TEST_F(MainWindowTest, MakesItsDisplayInThePictureAndItsInput) {
    create();
    ASSERT_EQ(graphics->requests.size(), 1u);
    const ContextRequest& request = graphics->requests.front();
    EXPECT_EQ(request.device_index, -1);
    EXPECT_FALSE(request.fullscreen);
    // The display draws into the picture's own QWindow, not into the main window around it.
    EXPECT_EQ(request.window, window().display_window());
    EXPECT_EQ(request.color_bits, 32);
    EXPECT_EQ(request.depth_bits, 32);
    EXPECT_EQ(request.width, 640);
    EXPECT_EQ(request.height, 480);
    EXPECT_EQ(request.refresh_rate, 60);
    EXPECT_TRUE(window().display->ready);
    EXPECT_NE(window().input->keyboard, nullptr);
}

TEST_F(MainWindowTest, IsNotShownWhenItsDisplayCannotBeMade) {
    // Set before the window is created, because the display is made during create_window(). The
    // create() helper would not do here, since it asserts success.
    graphics->failing_creations = 2;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(frame->create_window(true));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("Direct3D の初期化に失敗.\n"), std::string::npos) << output;
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().display->ready);
    EXPECT_EQ(window().input->keyboard, nullptr) << "input is not set up after the display failed";
}

TEST_F(MainWindowTest, HasTheMenuInOrder) {
    create();
    // Each popup's items: text(id), "-" for a separator, [grayed](id).
    const QStringList expected{
        "System: Load...(40001) Reset(40002) - Exit(40003)",
        "Setting: Graphics Setting...(40015) Sound Setting...(40008) [Controler Setting...](40011) "
        "[Link Setting...](40009) - [Game Option...](40016) - Toggle Full Screen Mode(40012)",
        "Sound: Sound Test...(40005) [Wave Out...](40006)",
        "Help: About...(40004)",
    };
    // Each popup is flattened to one line, so a single comparison covers titles, order,
    // separators, ids and grayed items, and a failure prints the whole menu. A disabled "Wave
    // Out..." with id 40006 becomes "[Wave Out...](40006)".
    QStringList menus;
    for (QAction* popup : window().menuBar()->actions()) {
        QString line = popup->menu()->title() + ":";
        for (QAction* item : popup->menu()->actions()) {
            if (item->isSeparator()) {
                line += " -";
                continue;
            }
            const QString text = item->isEnabled() ? item->text() : "[" + item->text() + "]";
            line += " " + text + "(" + item->objectName() + ")";
        }
        menus.append(line);
    }
    EXPECT_EQ(menus, expected);
    EXPECT_TRUE(action(40012).isCheckable());
    EXPECT_FALSE(action(40012).isChecked());
}

TEST_F(MainWindowTest, HasTheAccelerators) {
    create();
    EXPECT_TRUE(action(40003).shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    // Qt tells the main Enter key (Key_Return) from the one on the keypad (Key_Enter), so the
    // switch needs a shortcut for each.
    EXPECT_TRUE(action(40012).shortcuts().contains(QKeySequence(Qt::AltModifier | Qt::Key_Return)));
    EXPECT_TRUE(action(40012).shortcuts().contains(QKeySequence(Qt::AltModifier | Qt::Key_Enter)));
}

TEST_F(MainWindowTest, ShowsTheStatusAfterTheTitle) {
    create();
    window().show_status("system resetted");
    EXPECT_EQ(window().windowTitle(), "ovra tessa - system resetted");
    // The status replaces the one before it; it is joined to the plain title and not to the title
    // now shown.
    window().show_status("pause");
    EXPECT_EQ(window().windowTitle(), "ovra tessa - pause");
    // Only the flag is set, without switching the real window. The "*" is then dropped and the
    // title keeps "pause".
    window().fullscreen = true;
    window().show_status("*");
    EXPECT_EQ(window().windowTitle(), "ovra tessa - pause") << "no title in full screen";
}

TEST_F(MainWindowTest, ResetAsksForAReset) {
    create();
    action(40002).trigger();
    EXPECT_TRUE(window().reset_requested);
}

TEST_F(MainWindowTest, ChoosingAGameSetsTheIndexAndDropsAResetAsked) {
    create();
    action(40002).trigger();
    // The handler has to be in place before the trigger, because trigger() does not return until
    // the modal dialog has been closed.
    when_modal_opens([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select System");
        // The row number is taken over as the system index.
        control<QListWidget>(dialog, 1000).setCurrentRow(4);
        control<QPushButton>(dialog, 1).click();
    });
    action(40001).trigger();
    EXPECT_EQ(window().system_index, 4);
    EXPECT_FALSE(window().reset_requested);
}

// OK with no row selected has to act like Cancel: the index stays 2, and the reset asked for
// before the loop is still pending after both buttons.
TEST_F(MainWindowTest, ASelectSystemWithoutAChoiceChangesNothing) {
    create();
    window().system_index = 2;
    action(40002).trigger();
    for (int button : {1, 2}) {
        when_modal_opens([button](QWidget& dialog) { control<QPushButton>(dialog, button).click(); });
        action(40001).trigger();
        EXPECT_EQ(window().system_index, 2);
        EXPECT_TRUE(window().reset_requested);
    }
}

TEST_F(MainWindowTest, EveryDialogStopsTheSoundFirstAndIsOwnedByTheWindow) {
    create();
    // Makes the fake game the running one for this scope, so that the window has a sound to stop.
    const RunningEmulator running(game);
    struct Case {
        int command;
        const char* title;
    };
    const std::array<Case, 5> cases{{
        {40001, "Select System"}, {40015, "Graphics Setting"}, {40008, "Sound Setting"},
        {40005, "Sound Test"}, {40004, "About"},
    }};
    for (const Case& item : cases) {
        // Cleared so that the calls seen inside the dialog come from this command alone.
        game.calls.clear();
        when_modal_opens([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), item.title);
            EXPECT_EQ(dialog.parentWidget(), &window()) << item.title;
            // front() on an empty vector is undefined, so this check has to end the handler first.
            ASSERT_FALSE(game.calls.empty()) << item.title;
            EXPECT_EQ(game.calls.front(), "stop_sound") << item.title;
            EXPECT_EQ(game.calls.size(), 1u) << item.title;
            // Closes the dialog; without it the trigger below would not return.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        action(item.command).trigger();
        EXPECT_FALSE(game.calls.empty()) << item.title << " did not open";
    }
}

// graphics_changed is raised even on Cancel, but the display must stay up although a game is
// chosen.
TEST_F(MainWindowTest, CancellingGraphicsSettingStillAppliesTheSettings) {
    create();
    start_game();
    when_modal_opens([](QWidget& dialog) { control<QPushButton>(dialog, 2).click(); });
    action(40015).trigger();
    EXPECT_TRUE(window().graphics_changed);
    EXPECT_TRUE(window().display->ready);
}

// Releasing the display takes both a chosen game and a changed texture setting. The three openings
// try a change without a game, a game without a change, and then both together.
TEST_F(MainWindowTest, NewTexturesReleaseTheDisplayOnlyWhileAGameIsChosen) {
    create();
    const auto change_reduction_and_accept = [](QWidget& dialog) {
        auto& reduction = control<QComboBox>(dialog, 1008);
        // Steps to the next entry and wraps at the end, so the value differs from the stored one
        // each time. The first use moves the default 2 to 3, the second moves 3 to 4.
        reduction.setCurrentIndex((reduction.currentIndex() + 1) % reduction.count());
        control<QPushButton>(dialog, 1).click();
    };
    when_modal_opens(change_reduction_and_accept);
    action(40015).trigger();
    EXPECT_TRUE(window().graphics_changed);
    EXPECT_TRUE(window().display->ready) << "no game: the display stays";

    start_game();
    // Cleared by hand, as nothing else does it here; otherwise the next check would pass on the
    // old value.
    window().graphics_changed = false;
    when_modal_opens([](QWidget& dialog) { control<QPushButton>(dialog, 1).click(); });
    action(40015).trigger();
    EXPECT_TRUE(window().graphics_changed);
    EXPECT_TRUE(window().display->ready) << "nothing changed";

    when_modal_opens(change_reduction_and_accept);
    action(40015).trigger();
    EXPECT_FALSE(window().display->ready);
}

// Unlike the graphics dialog, a cancelled sound dialog leaves its flag down. An OK raises it even
// though no control was touched.
TEST_F(MainWindowTest, AcceptedSoundSettingAsksForTheSoundAgain) {
    create();
    when_modal_opens([](QWidget& dialog) { control<QPushButton>(dialog, 2).click(); });
    action(40008).trigger();
    EXPECT_FALSE(window().sound_changed);
    when_modal_opens([](QWidget& dialog) { control<QPushButton>(dialog, 1).click(); });
    action(40008).trigger();
    EXPECT_TRUE(window().sound_changed);
}

TEST_F(MainWindowTest, ASettingMissingFromTheFileIsShownInsteadOfTheDialog) {
    create();
    ParameterFile sparse;
    sparse.create_new();
    sparse.set_string("/version", "2");
    window().settings = &sparse;
    std::vector<std::string> boxes;
    // Collects the boxes instead of showing them, since a real box would wait for a click.
    const MessageBoxHandler windows_boxes = set_message_box_handler(
        [&](std::string_view text, std::string_view caption) { boxes.push_back(std::string(caption) + ": " + std::string(text)); });
    action(40015).trigger();
    action(40008).trigger();
    // The handler refers to the local vector, so the former one is put back before the ASSERT
    // below can leave the test.
    set_message_box_handler(windows_boxes);
    ASSERT_EQ(boxes.size(), 2u);
    // rfind with position 0 tests whether the text starts with the caption "error".
    EXPECT_EQ(boxes[0].rfind("error: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("texture_format"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("enable_sound"), std::string::npos) << boxes[1];
    EXPECT_FALSE(window().graphics_changed);
    EXPECT_FALSE(window().sound_changed);
}

// Goes through the handler in use by default, so that a real QMessageBox appears.
TEST_F(MainWindowTest, MessageBoxesAreQtBoxesWithTheirCaptionAndText) {
    create();
    bool seen = false;
    when_modal_opens([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "error");
        EXPECT_EQ(box->text(), "Window Initialize Error.");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        seen = true;
        box->button(QMessageBox::Ok)->click();
    });
    show_message_box("Window Initialize Error.", "error");
    // Without this the test would pass even if no box had opened, because the other checks run
    // inside the handler.
    EXPECT_TRUE(seen);
}

TEST_F(MainWindowTest, AltEnterBeforeAGameDoesNothing) {
    create();
    testing::internal::CaptureStderr();
    QTest::keyClick(&window(), Qt::Key_Return, Qt::AltModifier);
    // Empty output shows that not even the message about entering full screen was printed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(window().fullscreen);
    EXPECT_FALSE(window().graphics_changed);
    EXPECT_TRUE(window().display->ready);
    EXPECT_FALSE(action(40012).isChecked());
    EXPECT_FALSE(window().isFullScreen());
}

// Covers the time between a switch and the loop making the display again: another switch in that
// gap must be ignored.
TEST_F(MainWindowTest, AltEnterNeedsAReadyDisplay) {
    create();
    start_game();
    window().display->shutdown();
    testing::internal::CaptureStderr();
    action(40012).trigger();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(window().fullscreen);
    EXPECT_FALSE(window().graphics_changed);
    // Qt toggles a checkable action when it is triggered, so the window has to take the mark back
    // if it refuses the switch.
    EXPECT_FALSE(action(40012).isChecked());
}

// Goes to full screen with the main Enter key and back with the keypad's, checking each time the
// flag, the menu mark, the real window state and the released display or the menu bar.
TEST_F(MainWindowTest, AltEnterSwitchesBetweenWindowAndFullScreen) {
    create();
    start_game();
    testing::internal::CaptureStderr();
    QTest::keyClick(&window(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "enter fullscreen mode.\n");
    EXPECT_TRUE(window().fullscreen);
    EXPECT_TRUE(window().graphics_changed);
    EXPECT_FALSE(window().display->ready) << "released for the loop to make again";
    EXPECT_TRUE(action(40012).isChecked());
    EXPECT_TRUE(window().isFullScreen());
    // The shortcuts have to keep working while the menu bar is hidden; the way back below depends
    // on it.
    EXPECT_FALSE(window().menuBar()->isVisible());

    // A switch is ignored without a ready display, so the way back needs it made again first.
    make_display_again();
    EXPECT_TRUE(graphics->requests.back().fullscreen);
    window().graphics_changed = false;
    testing::internal::CaptureStderr();
    // Qt reports the keypad's Enter with an extra modifier, which must not keep the shortcut from
    // matching.
    QTest::keyClick(&window(), Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "enter window mode.\n");
    EXPECT_FALSE(window().fullscreen);
    EXPECT_TRUE(window().graphics_changed);
    EXPECT_FALSE(action(40012).isChecked());
    EXPECT_FALSE(window().isFullScreen());
    EXPECT_TRUE(window().menuBar()->isVisible());
}

TEST_F(MainWindowTest, EscEndsTheProgram) {
    create();
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(window().quit_posted);
    EXPECT_FALSE(frame->pump_messages());
    EXPECT_FALSE(window().display->ready);
    EXPECT_EQ(window().input->keyboard, nullptr);
}

// The picture is a QWindow of its own that can hold the focus, and keys then go to it and not to
// the main window. Esc has to work from there too.
TEST_F(MainWindowTest, EscEndsTheProgramWhenThePictureHasTheFocus) {
    create();
    window().display_window()->requestActivate();
    // Lets Qt deliver the change of focus before it is checked.
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), window().display_window());
    QTest::keyClick(window().display_window(), Qt::Key_Escape);
    EXPECT_FALSE(frame->pump_messages());
}

TEST_F(MainWindowTest, EscEndsTheProgramAlsoInFullScreen) {
    create();
    start_game();
    action(40012).trigger();
    make_display_again();
    // Makes sure the menu is really hidden, as Esc is the shortcut of one of its items.
    ASSERT_FALSE(window().menuBar()->isVisible());
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(frame->pump_messages());
}

TEST_F(MainWindowTest, ExitAndTheCloseBoxEndTheProgram) {
    create();
    action(40003).trigger();
    EXPECT_FALSE(frame->pump_messages());

    // The first frame has already ended, so the close box needs a second one.
    MainFrame other(std::make_unique<RecordingGraphicsSystem>());
    other.window.width = 640;
    other.window.height = 480;
    ASSERT_TRUE(other.create_window(true));
    // The end of the first program must not carry over: the request to quit belongs to each
    // window.
    EXPECT_TRUE(other.pump_messages());
    other.window.close();
    EXPECT_FALSE(other.pump_messages());
    EXPECT_FALSE(other.window.display->ready);
}

TEST_F(MainWindowTest, KeyEventsReachTheKeyboardTable) {
    create();
    KeyboardDevice& keyboard = *window().input->keyboard;
    // One key goes to the picture and one to the main window; both have to arrive in the same
    // table.
    QTest::keyPress(window().display_window(), Qt::Key_Left);
    QTest::keyPress(&window(), Qt::Key_X);
    keyboard.get_state();
    EXPECT_TRUE(keyboard.key_pressed(key_left));
    EXPECT_TRUE(keyboard.key_pressed(key_x));
    QTest::keyRelease(window().display_window(), Qt::Key_Left);
    QTest::keyRelease(&window(), Qt::Key_X);
    // The table is read again after the releases, before the keys are looked up.
    keyboard.get_state();
    EXPECT_FALSE(keyboard.key_pressed(key_left));
    EXPECT_FALSE(keyboard.key_pressed(key_x));
}

TEST_F(MainWindowTest, ActivationTakesTheJoysticksAgain) {
    create();
    // Lets go of the devices that create() set up, so that the fakes can take their place.
    window().input->release();
    FakeDevices devices;
    FakeJoystick& wheel = devices.add_joystick("wheel");
    ASSERT_TRUE(devices.install(*window().input));
    // Installing may already have acquired the joystick, so the count is compared with this value
    // and not with zero.
    const int taken = wheel.acquisitions;
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&window(), &activation);
    EXPECT_EQ(wheel.acquisitions, taken + 1);
}

TEST_F(MainWindowTest, ExposingThePictureShowsTheLastFrameAgainWhenWindowed) {
    create();
    auto& log = graphics->last_context->calls();
    const std::size_t before = log.size();
    QExposeEvent expose(QRegion(0, 0, 640, 480));
    QApplication::sendEvent(window().display_window(), &expose);
    ASSERT_EQ(log.size(), before + 1);
    // Exposing has to add exactly one call, which shows the finished frame again without drawing a
    // new one.
    EXPECT_EQ(log.back(), (RecordingContext::Call{RecordingContext::Operation::update_frame, 1}));

    window().fullscreen = true;
    make_display_again();
    // The display has been made again, so the calls are counted on the latest context and not
    // through log, which belongs to the windowed one.
    const std::size_t full_screen_before = graphics->last_context->calls().size();
    QApplication::sendEvent(window().display_window(), &expose);
    EXPECT_EQ(graphics->last_context->calls().size(), full_screen_before);

    window().display->shutdown();
    // Nothing is left to compare after the shutdown; the event just has to be survived without a
    // display.
    QApplication::sendEvent(window().display_window(), &expose);
}

// The cursor is checked after an Enter event each time, so the event is sent again after every
// change of mode. The last part makes sure that the arrow comes back in a window.
TEST_F(MainWindowTest, TheCursorIsHiddenOverAFullScreenPicture) {
    create();
    QWindow& picture = *window().display_window();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&picture, &enter);
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor);
    window().fullscreen = true;
    make_display_again();
    QApplication::sendEvent(&picture, &enter);
    EXPECT_EQ(picture.cursor().shape(), Qt::BlankCursor);
    window().fullscreen = false;
    make_display_again();
    QApplication::sendEvent(&picture, &enter);
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowTest, AWindowWithoutMenuHasNoMenuBar) {
    ASSERT_TRUE(frame->create_window(false));
    // menuBar() would create an empty bar when there is none, so menuWidget() is asked instead.
    EXPECT_EQ(window().menuWidget(), nullptr);
    EXPECT_EQ(window().centralWidget()->size(), QSize(640, 480));
}

}  // namespace
