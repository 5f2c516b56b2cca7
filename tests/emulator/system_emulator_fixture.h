#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/game_board_factory.h"
#include "emulator/emulator_window.h"
#include "emulator/frame_clock.h"
#include "emulator/system_emulator.h"
#include "input/input_system.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "settings/default_settings.h"
#include "settings/parameter_file.h"
#include "sound/sound_device.h"
#include "tests/board/game_board_fixture.h"
#include "tests/emulator/fake_clock.h"
#include "tests/input/fake_devices.h"
#include "video/display_context.h"
#include "video/polygon_device.h"

// The main window as the emulator sees it: a ready display over a recording device, fake input
// devices and the status texts it was given.
class FakeWindow : public EmulatorWindow {
public:
    FakeWindow() : keyboard(devices.add_keyboard()), joystick(devices.add_joystick("wheel")) {
        devices.install(input_system);
        display_context.init(480, 640, nullptr, -1, false, 32, 32, 60);
    }

    void show_status(std::string_view text) override { statuses.emplace_back(text); }
    DisplayContext& display() override { return display_context; }
    InputSystem& input() override { return input_system; }
    bool fullscreen() const override { return full_screen; }

    RecordingContext& context() const { return *graphics.last_context; }
    RecordingDevice& device() const { return context().recording_device(); }

    RecordingGraphicsSystem graphics;
    DisplayContext display_context{graphics};
    FakeDevices devices;
    FakeKeyboard& keyboard;
    FakeJoystick& joystick;
    InputSystem input_system;
    std::vector<std::string> statuses;
    bool full_screen = false;
};

// A Ridge Racer board that logs what the frame steps ask of it and lets host time pass in them.
class RecordingBoard : public Rr1Board {
public:
    struct Input {
        BoardInput type;
        int value;
        friend bool operator==(const Input&, const Input&) = default;
    };
    struct Fps {
        int column;
        int row;
        int fps;
        friend bool operator==(const Fps&, const Fps&) = default;
    };

    explicit RecordingBoard(FakeClock& host_clock) : clock(host_clock) {}

    float run(float seconds) override {
        requests.push_back(seconds);
        clock.advance(host_seconds_per_slice);
        const float used = Rr1Board::run(seconds);
        hits.push_back(cpu.hit_hook ? cpu.hit_hook->kind : HookKind{});
        return used;
    }
    void set_input(BoardInput type, int value) override {
        inputs.push_back({type, value});
        Rr1Board::set_input(type, value);
    }
    void raise_hook_interrupt() override {
        ++hook_interrupts;
        Rr1Board::raise_hook_interrupt();
    }
    // The first step of a drawn frame after the FPS text.
    void raise_frame_interrupt() override {
        ++frame_interrupts;
        clock.advance(host_seconds_per_render);
        Rr1Board::raise_frame_interrupt();
    }
    void draw_fps(int column, int row, int fps) override {
        fps_texts.push_back({column, row, fps});
        Rr1Board::draw_fps(column, row, fps);
    }
    void end_frame() override {
        ++end_frames;
        Rr1Board::end_frame();
    }

    FakeClock& clock;
    double host_seconds_per_slice = 0;
    double host_seconds_per_render = 0;
    std::vector<float> requests;
    std::vector<HookKind> hits;
    std::vector<Input> inputs;
    std::vector<Fps> fps_texts;
    int hook_interrupts = 0;
    int frame_interrupts = 0;
    int end_frames = 0;
};

// A working folder with every board's synthetic set, default settings, the fake window and a
// fake clock; `start` builds the emulator.
class SystemEmulatorTest : public testing::Test, protected GameBoardFixture {
protected:
    SystemEmulatorTest() {
        settings.create_new();
        write_default_settings(settings);
        // Small texture pages keep the first palette upload of each run quick.
        settings.set_string("/general/graphics/texture_reduction", "4");
    }

    void set(std::string_view path, std::string_view text) { settings.set_string(path, text); }

    // The synthetic set of the system, once per test.
    void write_set(int system_index) {
        if (system_index < 0 || system_index >= game_board_count || sets_written[system_index]) return;
        write(rom_set(game_boards[system_index]), false);
        sets_written[system_index] = true;
    }

    SystemEmulator& start(int system_index = 0) {
        write_set(system_index);
        auto fake_clock = std::make_unique<FakeClock>();
        clock = fake_clock.get();
        emulator = std::make_unique<SystemEmulator>(window, settings, system_index, std::move(fake_clock));
        return *emulator;
    }

    // The running emulator with its board swapped for a recording one built from the rr1 set.
    RecordingBoard& start_recording() {
        start(0);
        auto recording = std::make_unique<RecordingBoard>(*clock);
        recording->setup();
        RecordingBoard& board = *recording;
        emulator->board = std::move(recording);
        reset_interrupt_countdowns();
        return board;
    }

    // Starts the board's program at a label of the board test program.
    void start_program_at(const std::string& label) { cpu_state.pc = program_label(label); }

    SoundDevice& sound() const { return emulator->sound_device(); }
    PolygonDevice& polygon() const { return emulator->polygon_device(); }
    MemoryBus& bus() const { return emulator->board->bus; }

    // One pass of the emulation loop.
    void pass() {
        emulator->run_frame();
        emulator->update_sound();
        emulator->pace_frame();
        emulator->render_frame();
    }

    std::array<bool, game_board_count> sets_written{};
    FakeWindow window;
    ParameterFile settings;
    FakeClock* clock = nullptr;
    std::unique_ptr<SystemEmulator> emulator;
};
