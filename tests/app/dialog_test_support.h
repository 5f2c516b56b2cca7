#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/emulator_control.h"
#include "settings/default_settings.h"
#include "settings/parameter_file.h"
#include "tests/platform/offscreen_application.h"

// The program's application, made before any widget of a test.
inline QApplication& widget_application() { return static_cast<QApplication&>(offscreen_application()); }

// The control of a window or dialog named after `id`; a test that looks for one that is not
// there fails.
template <class Control>
Control& control(const QObject& parent, int id) {
    auto* found = parent.findChild<Control*>(QString::number(id));
    if (found == nullptr) throw std::runtime_error("no control " + std::to_string(id));
    return *found;
}

// Runs `action` on the modal dialog or box that opens next, once its own event loop runs; the
// action must end it.
inline void when_modal_opens(std::function<void(QWidget&)> action) {
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            ADD_FAILURE() << "no modal window opened";
            return;
        }
        action(*modal);
    });
}

// A settings document as a first start writes it.
inline void fill_default_settings(ParameterFile& settings) {
    settings.create_new();
    settings.set_string("/version", "0");
    write_default_settings(settings);
}

// A settings dialog over a settings document of defaults; `node` is the dialog's settings node
// ("/general/graphics/" and the like).
template <class Dialog>
class SettingDialogTest : public testing::Test {
protected:
    explicit SettingDialogTest(std::string node) : node(std::move(node)) {}

    void SetUp() override { fill_default_settings(settings); }

    Dialog& open() {
        dialog = std::make_unique<Dialog>(settings, nullptr);
        return *dialog;
    }
    template <class Control>
    Control& find(int id) {
        return control<Control>(*dialog, id);
    }
    int ok() {
        find<QPushButton>(1).click();
        return dialog->result();
    }
    std::string key(const char* name) { return settings.get_string(node + name); }
    void set_key(const char* name, const std::string& value) { settings.set_string(node + name, value); }

    QApplication& application = widget_application();
    ParameterFile settings;
    std::unique_ptr<Dialog> dialog;
    const std::string node;
};

// A running game as far as the dialogs see it: what it was asked to do, in order.
class FakeEmulator : public EmulatorControl {
public:
    void stop_sound() override { calls.push_back("stop_sound"); }
    void update_sound() override { calls.push_back("update_sound"); }
    void play_song(int song) override { calls.push_back("play_song " + std::to_string(song)); }

    std::vector<std::string> calls;
};

// A running game whose `failing` call throws after it was noted, as a song the sequencer cannot
// take does.
class ThrowingEmulator : public FakeEmulator {
public:
    static constexpr const char* message = "bitset::set: __position (which is 40) >= _Nb (which is 32)";

    explicit ThrowingEmulator(std::string failing_call) : failing(std::move(failing_call)) {}

    void stop_sound() override {
        FakeEmulator::stop_sound();
        fail_if("stop_sound");
    }
    void update_sound() override {
        FakeEmulator::update_sound();
        fail_if("update_sound");
    }
    void play_song(int song) override {
        FakeEmulator::play_song(song);
        fail_if("play_song");
    }

private:
    void fail_if(const char* call) const {
        if (failing == call) throw std::out_of_range(message);
    }

    std::string failing;
};

// `current_emulator` for one test.
class RunningEmulator {
public:
    explicit RunningEmulator(EmulatorControl& emulator) { current_emulator = &emulator; }
    ~RunningEmulator() { current_emulator = nullptr; }
    RunningEmulator(const RunningEmulator&) = delete;
    RunningEmulator& operator=(const RunningEmulator&) = delete;
};
