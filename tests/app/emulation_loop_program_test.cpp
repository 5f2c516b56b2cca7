/*
 * Runs the program from start to exit code and checks what the user was shown and what is left on
 * disk. A test first registers steps on the event script by firing number, because run blocks
 * until the window is closed, a signal arrives or an error ends the loop. The steps change the
 * live window and its settings. Afterwards the test reads the recorded boxes, settings.xml and the
 * EEPROM file, so what is checked is the state that outlasts the run.
 */
#include "app/program/program_start.h"

#include <QAction>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/eeprom_file.h"
#include "platform/gfx/recording_graphics_system.h"
#include "platform/whole_file.h"
#include "settings/parameter_file.h"
#include "tests/app/emulation_loop_fixture.h"
#include "tests/support/file_seams.h"

namespace {

// The program from its start in a working folder with the Ridge Racer set, drawing through a
// recording graphics library.
class ProgramStartTest : public testing::Test, protected GameBoardFixture {
protected:
    ProgramStartTest() { write(rom_set(rr1_board), false); }

    // Returns the program's exit code: 0 also after an error that was shown in a box, -1 when the
    // window could not be made. The flag graphics_work is copied here, so a test must clear it
    // before the call.
    int run() {
        auto system = std::make_unique<RecordingGraphicsSystem>();
        system->initialize_result = graphics_work;
        return run_program(std::move(system));
    }

    // The window is looked up when the step fires, because the program makes it itself and none
    // exists at registration. A failed assertion leaves only the lambda: the action is skipped and
    // the run goes on.
    void at(int firing, std::function<void(MainWindow&)> action) {
        script.at(firing, [action = std::move(action)] {
            MainWindow* window = EventScript::main_window();
            ASSERT_NE(window, nullptr);
            action(*window);
        });
    }

    void close_at(int firing) {
        at(firing, [](MainWindow& window) { window.on_exit(); });
    }

    // A value of the settings file as the program left it.
    static std::string saved(std::string_view path) {
        // Loads the file afresh, so the value comes from disk and not from the settings the run
        // held in memory.
        ParameterFile file;
        if (!file.load("settings.xml")) {
            // ASSERT macros need a void function, so the failure is recorded by hand and an empty
            // value returned.
            ADD_FAILURE() << "no settings.xml";
            return {};
        }
        return file.get_string(path);
    }

    // Initialized before the script, since members follow declaration order and Qt needs its
    // application object first.
    QApplication& application = widget_application();
    bool graphics_work = true;
    EventScript script;
};

TEST_F(ProgramStartTest, WithoutASettingsFileEveryDefaultIsSavedAtTheEnd) {
    std::string title;
    int width = 0;
    int height = 0;
    // The title and size are copied out during the run, since run itself gives back only the exit
    // code.
    at(2, [&](MainWindow& window) {
        title = window.windowTitle().toStdString();
        width = window.width;
        height = window.height;
    });
    close_at(2);

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(title, "ovra tessa");
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // The raw text is read as well, because the XML declaration would not show in a loaded value.
    std::ifstream file("settings.xml");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(text.starts_with(R"(<?xml version="1.0" encoding="UTF-8"?>)")) << text;
    EXPECT_EQ(saved("/version"), "2");
    EXPECT_EQ(saved("/general/graphics/gamma_correction"), "0.650000");
    EXPECT_EQ(saved("/general/sound/buffer_size"), "200");
    EXPECT_EQ(saved("/general/control/joystick/button/pause"), "11");
    EXPECT_EQ(saved("/game/RidgeRacer2/system_type"), "0");
}

// Two values differ from the defaults: one set in the file before the start, one changed in the
// running window. Both must survive the save at the end.
TEST_F(ProgramStartTest, ExistingSettingsAreKeptAndSavedWithTheChangesOfTheRun) {
    {
        ParameterFile settings;
        fill_default_settings(settings);
        settings.set_string("/general/sound/volume", "0.250000");
        ASSERT_TRUE(settings.save("settings.xml"));
    }
    at(2, [](MainWindow& window) { window.settings->set_string("/general/sound/playback_freq", "22050"); });
    close_at(2);

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(saved("/general/sound/volume"), "0.250000");
    EXPECT_EQ(saved("/general/sound/playback_freq"), "22050");
}

// No close is registered: the unknown system index must end the run by itself. The setting changed
// in the same step, before the error, still has to reach the file.
TEST_F(ProgramStartTest, AfterAnErrorTheSettingsAreSavedAndTheProgramEndsNormally) {
    at(2, [](MainWindow& window) {
        window.settings->set_string("/general/sound/playback_freq", "22050");
        window.system_index = 6;
    });

    EXPECT_EQ(run(), 0);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Unknown system (internal error)");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_EQ(saved("/general/sound/playback_freq"), "22050");
}

// A save that fails at the end (a full disk, say) is not lost in silence: a box names the file.
struct FailedSave {
    const char* name;
    // Points to the static writer that the test swaps out for the run.
    FileWriter* seam;
    // Only the start of the text is compared; what follows it is left unchecked.
    const char* box_start;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const FailedSave& save, std::ostream* out) { *out << save.name; }

class ProgramFailedSaveTest : public ProgramStartTest, public testing::WithParamInterface<FailedSave> {};

TEST_P(ProgramFailedSaveTest, IsShownInABoxNamingTheFile) {
    // The writer is shared by the whole process, so the guard is a local that covers the run and
    // ends with the test.
    const ScopedSeam<FileWriter> failing(*GetParam().seam, &failing_file_writer);
    // A game is chosen in both cases, since the EEPROM is saved by a game's board. Only one writer
    // fails, hence exactly one box.
    at(2, [](MainWindow& window) { window.system_index = 0; });
    close_at(10);

    EXPECT_EQ(run(), 0);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_TRUE(script.boxes[0].text.starts_with(GetParam().box_start)) << script.boxes[0].text;
    EXPECT_EQ(script.boxes[0].caption, "error");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramFailedSaveTest,
    testing::Values(FailedSave{"Settings", &ParameterFile::writer, "cannot save settings.xml: "},
                    FailedSave{"Eeprom", &EepromFile::writer, "cannot save the EEPROM to eeprom/rr1.bin: "}),
    [](const testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.name); });

TEST_F(ProgramStartTest, GameRunUntilTheWindowClosesSavesItsSettingsAndEeprom) {
    at(2, [](MainWindow& window) { window.system_index = 0; });
    close_at(10);

    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_TRUE(std::filesystem::exists("eeprom/rr1.bin"));
    EXPECT_EQ(saved("/version"), "2");
}

struct QuitSignal {
    const char* name;
    int signal;
    bool in_dialog;  // raised while a dialog of the window is open
};

void PrintTo(const QuitSignal& quit, std::ostream* out) { *out << quit.name; }

class ProgramSignalTest : public ProgramStartTest, public testing::WithParamInterface<QuitSignal> {};

// No close is registered here: the signal alone must end the run before the script reaches its
// limit.
TEST_P(ProgramSignalTest, EndsTheProgramAsClosingTheWindowDoes) {
    const QuitSignal& quit = GetParam();
    at(2, [](MainWindow& window) {
        window.settings->set_string("/general/sound/playback_freq", "22050");
        window.system_index = 0;
    });
    at(6, [&](MainWindow& window) {
        if (!quit.in_dialog) {
            std::raise(quit.signal);
            return;
        }
        // Raised from inside the dialog's own event loop, which runs until the dialog is closed.
        QTimer::singleShot(0, [&] { std::raise(quit.signal); });
        // Keeps a dialog that ignores the signal from hanging the test: after 20 seconds it fails
        // and closes the dialog. With the window as context, the timer is dropped if the window
        // goes first.
        QTimer::singleShot(std::chrono::seconds(20), &window, [] {
            ADD_FAILURE() << "the dialog stayed open";
            QApplication::activeModalWidget()->close();
        });
        // Blocks until the dialog is closed, so both timers must be set before it.
        window.on_about();
    });

    EXPECT_EQ(run(), 0);
    EXPECT_LT(script.firings, EventScript::limit);
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_EQ(saved("/general/sound/playback_freq"), "22050");
    EXPECT_TRUE(std::filesystem::exists("eeprom/rr1.bin"));
    // The test program's own handling of the signal is back.
    struct sigaction after {};
    // With a null new action, sigaction changes nothing and only reports the current handler.
    ASSERT_EQ(sigaction(quit.signal, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest,
                         testing::Values(QuitSignal{"Interrupt", SIGINT, false}, QuitSignal{"Terminate", SIGTERM, false},
                                         QuitSignal{"TerminateInADialog", SIGTERM, true}),
                         [](const testing::TestParamInfo<QuitSignal>& info) { return std::string(info.param.name); });

// The value 0 lies below the lowest allowed 30. The box must not end the run: an emulator still
// exists at firing 12, and 200 replaces the 0 in the saved file.
TEST_F(ProgramStartTest, ABadBufferSizeInTheFileIsNamedAndTheGameRunsWithTheDefault) {
    {
        ParameterFile settings;
        fill_default_settings(settings);
        settings.set_string("/general/sound/buffer_size", "0");
        ASSERT_TRUE(settings.save("settings.xml"));
    }
    at(2, [](MainWindow& window) { window.system_index = 0; });
    bool running = false;
    at(12, [&](MainWindow&) { running = current_emulator != nullptr; });
    close_at(12);

    EXPECT_EQ(run(), 0);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "The sound setting \"buffer_size\" is \"0\", but must be 30 to 10000 ms. The "
                                    "default 200 is used instead.");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_TRUE(running);
    // The next start meets a good value.
    EXPECT_EQ(saved("/general/sound/buffer_size"), "200");
}

// Qt's event handling cannot carry an exception: what the running game throws inside a dialog's
// own loop, or in the menu command that opens it, must reach the emulation loop's error box.
struct DialogErrorCase {
    const char* name;
    const char* failing;  // the call of the game that throws
    std::vector<std::string> calls;  // what the game was asked, up to that call
};

void PrintTo(const DialogErrorCase& c, std::ostream* out) { *out << c.name; }

class DialogErrorTest : public ProgramStartTest, public testing::WithParamInterface<DialogErrorCase> {};

TEST_P(DialogErrorTest, EndsTheGameWithItsBoxAndSavesTheEepromAndTheSettings) {
    // Lives outside the run, so the pointer set below stays valid and the calls can be read
    // afterwards.
    ThrowingEmulator failing(GetParam().failing);
    at(2, [](MainWindow& window) { window.system_index = 0; });
    // Starts as true, so the check also fails if the step never gets past the menu command.
    bool dialog_left_open = true;
    at(6, [&](MainWindow& window) {
        window.settings->set_string("/general/sound/volume", "0.125000");
        // The game as the dialogs reach it, for this run.
        current_emulator = &failing;
        // Returns normally only if the exception was kept from passing through Qt's event
        // handling.
        control<QAction>(window, 40005).trigger();
        dialog_left_open = window.findChild<QDialog*>() != nullptr;
    });

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(failing.calls, GetParam().calls);
    EXPECT_FALSE(dialog_left_open);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, ThrowingEmulator::message);
    EXPECT_EQ(script.boxes[0].caption, "error");
    // The game is torn down and its EEPROM written before the box appears.
    EXPECT_FALSE(script.boxes[0].game_running);
    EXPECT_TRUE(script.boxes[0].rr1_eeprom_saved);
    EXPECT_EQ(current_emulator, nullptr);
    EXPECT_EQ(saved("/general/sound/volume"), "0.125000");
}

// In the first case stop_sound succeeds and the later update_sound throws, giving two calls. In
// the second stop_sound throws at once, so the list ends after one.
INSTANTIATE_TEST_SUITE_P(
    Calls, DialogErrorTest,
    testing::Values(DialogErrorCase{"TheSoundTestsTimer", "update_sound", {"stop_sound", "update_sound"}},
                    DialogErrorCase{"TheMenuCommandStoppingTheSound", "stop_sound", {"stop_sound"}}),
    [](const testing::TestParamInfo<DialogErrorCase>& info) { return std::string(info.param.name); });

// No steps are registered, as there is no window to act on. A normal end would have written the
// defaults; this one must leave no settings.xml.
TEST_F(ProgramStartTest, WindowThatCannotBeCreatedIsReportedAndNothingIsSaved) {
    graphics_work = false;

    EXPECT_EQ(run(), -1);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Window Initialize Error.");
    EXPECT_EQ(script.boxes[0].caption, "error");
    EXPECT_FALSE(std::filesystem::exists("settings.xml"));
}

}  // namespace
