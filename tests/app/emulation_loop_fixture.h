#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/emulator_control.h"
#include "app/main_frame.h"
#include "cpu/cpu_state.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "settings/parameter_file.h"
#include "tests/app/dialog_test_support.h"
#include "tests/board/game_board_fixture.h"
#include "video/display_context.h"

// A box the program showed, with what the window's commands could reach while it was open.
struct ShownBox {
    std::string text;
    std::string caption;
    bool game_running;      // `current_emulator` was set
    bool rr1_eeprom_saved;  // the Ridge Racer board had written its EEPROM
    bool fullscreen;        // the main window was in full screen
};

// Runs the test's actions from inside the program's event handling: a zero timer fires once each
// time the events are handled, and the n-th time runs what the test put at n. A box the program
// opens is noted and closed as soon as its own event loop runs. A run that is still going after
// `limit` firings is ended by closing the window, and the test fails.
class EventScript {
public:
    static constexpr int limit = 2000;

    EventScript() {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { fire(); });
        timer.start();
    }

    void at(int firing, std::function<void()> action) { actions[firing].push_back(std::move(action)); }

    // The program's main window, while one exists.
    static MainWindow* main_window() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<MainWindow*>(widget)) return window;
        }
        return nullptr;
    }

    int firings = 0;
    std::vector<ShownBox> boxes;

private:
    void fire() {
        ++firings;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            const MainWindow* window = main_window();
            boxes.push_back({box->text().toStdString(), box->windowTitle().toStdString(), current_emulator != nullptr,
                             std::filesystem::exists("eeprom/rr1.bin"), window != nullptr && window->isFullScreen()});
            box->done(QMessageBox::Ok);
            return;
        }
        for (const std::function<void()>& action : actions[firings]) action();
        if (firings == limit) {
            ADD_FAILURE() << "the run did not end";
            if (MainWindow* window = main_window()) window->on_exit();
        }
    }

    QTimer timer;
    std::map<int, std::vector<std::function<void()>>> actions;
};

// A title the window was given, with the CPU's program counter and the frames drawn on the
// display at that moment.
struct TitleChange {
    std::string text;
    uint32_t pc;
    int frames_drawn;
};

// A main window over a recording graphics library in a working folder with the Ridge Racer and
// Rave Racer (Japan-A) sets, settings with every default, the titles it is given and a script
// of actions during the run.
class EmulationLoopTest : public testing::Test, protected GameBoardFixture {
protected:
    static constexpr int ridge_racer = 0;
    static constexpr int rave_racer = 3;

    EmulationLoopTest() {
        write(rom_set(rr1_board), false);
        write(rom_set(rv1a_board), false);
        fill_default_settings(settings);
        // Small texture pages keep each run's first palette upload quick, and pacing would only wait.
        settings.set_string("/general/graphics/texture_reduction", "4");
        settings.set_string("/general/graphics/no_wait", "1");
        auto system = std::make_unique<RecordingGraphicsSystem>();
        graphics = system.get();
        frame = std::make_unique<MainFrame>(std::move(system));
        window().settings = &settings;
        window().width = 640;
        window().height = 480;
        window().title = "ovra tessa";
        QObject::connect(&window(), &QWidget::windowTitleChanged, &window(), [this](const QString& text) {
            titles.push_back({text.toStdString(), cpu_state.pc, frames_drawn()});
        });
    }

    void SetUp() override { ASSERT_TRUE(frame->create_window(true)); }

    MainWindow& window() const { return frame->window; }

    // What the current display's device was asked for (nothing while the display is released).
    template <class Call>
    std::vector<Call> device_calls() const {
        const DisplayContext& display = *window().display;
        if (!display.ready) return {};
        return static_cast<RecordingContext&>(*display.context).recording_device().calls_of<Call>();
    }

    int frames_drawn() const { return static_cast<int>(device_calls<SceneEnd>().size()); }

    // Lines are what the fake interlace draws.
    int lines_drawn() const {
        const std::vector<DrawCall> draws = device_calls<DrawCall>();
        return static_cast<int>(std::count_if(draws.begin(), draws.end(),
                                              [](const DrawCall& draw) { return draw.type == PrimitiveType::line_list; }));
    }

    // How often the window's title read "ovra tessa - <status>".
    int status_count(const std::string& status) const {
        return static_cast<int>(std::count_if(titles.begin(), titles.end(), [&](const TitleChange& title) {
            return title.text == "ovra tessa - " + status;
        }));
    }

    void close_at(int firing) {
        script.at(firing, [this] { window().on_exit(); });
    }

    // The running game's display released by the full-screen toggle, or as the Graphics Setting
    // command releases it after a change of textures, with the next creations failing.
    void lose_display(bool full_screen, int failing_creations) {
        graphics->failing_creations = failing_creations;
        if (full_screen) {
            window().on_toggle_full_screen();
        } else {
            window().display->shutdown();
            window().graphics_changed = true;
        }
    }

    QApplication& application = widget_application();
    ParameterFile settings;
    RecordingGraphicsSystem* graphics = nullptr;
    // Before the window, which may still set its title as it goes.
    std::vector<TitleChange> titles;
    std::unique_ptr<MainFrame> frame;
    EventScript script;
};
