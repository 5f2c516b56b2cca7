#include "app/program/emulation_loop.h"

#include <exception>
#include <memory>
#include <utility>

#include "app/emulator_control.h"
#include "app/main_frame.h"
#include "app/program/current_emulator.h"
#include "app/program/emulation_window.h"
#include "bus/emulation_error.h"
#include "emulator/frame_clock.h"
#include "emulator/system_emulator.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "settings/parameter_file.h"
#include "video/display_context.h"

namespace {

void reset_system(SystemEmulator& emulator) {
    if (emulator.board->ready) emulator.board->cpu.activate_and_reset();
    emulator.main_frame.show_status("system resetted");
}

// Tries of the display in one mode; each asks as the window's first creation did, then at the
// library's defaults.
constexpr int display_tries = 3;

bool make_display(MainWindow& window) {
    for (int attempt = 0; attempt < display_tries; ++attempt) {
        if (window.init_display()) return true;
    }
    return false;
}

// The full-screen toggle and the Graphics Setting command release the display; the renderer's
// textures go with it and are made again on the new one. A full screen that cannot be had gives
// way to the window; the game itself, with its ROMs, stays as it is.
void recreate_display(MainWindow& window, SystemEmulator& emulator) {
    debug_output("reinit graphics\n");
    emulator.release_renderer();
    bool made = make_display(window);
    if (!made && window.fullscreen) {
        window.leave_full_screen();
        made = make_display(window);
    }
    // A renderer left half made would go on drawing with textures it does not have.
    if (!made || !emulator.init_renderer()) throw EmulationError("Renderer initializing failed");
}

// What the menu commands and dialogs asked for while the events were handled.
void act_on_requests(MainWindow& window, SystemEmulator& emulator, ParameterFile& settings) {
    if (std::exchange(window.reset_requested, false)) reset_system(emulator);
    if (std::exchange(window.sound_changed, false)) {
        emulator.shutdown_sound();
        if (!emulator.init_sound()) throw EmulationError("Sound Initialize Error.");
    }
    if (std::exchange(window.graphics_changed, false)) {
        // The graphics keys are read from the current node, which the sound set-up above or a
        // dialog may have moved.
        settings.change_node("/general/graphics");
        emulator.apply_graphics_settings();
    }
}

bool run(MainFrame& frame, ParameterFile& settings, std::unique_ptr<FrameClock> clock) {
    MainWindow& window = frame.window;
    const int system_index = window.system_index;
    EmulationWindow emulation_window(window);
    SystemEmulator emulator(emulation_window, settings, system_index,
                            clock ? std::move(clock) : std::make_unique<FrameClock>());
    const CurrentEmulator running(emulator);
    reset_system(emulator);
    debug_output("enter main loop.\n");
    for (;;) {
        const bool window_open = frame.pump_messages();
        // What a dialog or menu command met of the game while the events were handled.
        if (std::exception_ptr error = take_handed_error()) std::rethrow_exception(error);
        if (!window_open) return false;
        if (!window.display->ready) recreate_display(window, emulator);
        emulator.run_frame();
        emulator.update_sound();
        emulator.pace_frame();
        emulator.render_frame();
        // A game chosen during this pass's events ends the run once the pass is done.
        if (window.system_index != system_index) return true;
        act_on_requests(window, emulator, settings);
    }
}

}  // namespace

bool run_emulation_loop(MainFrame& frame, ParameterFile& settings, std::unique_ptr<FrameClock> clock) {
    try {
        return run(frame, settings, std::move(clock));
    } catch (const std::exception& error) {
        // The system emulator went with the unwinding, and `current_emulator` before it: the
        // window's commands, which still run while the box is open, find no game.
        show_message_box(error.what(), "error");
        return false;
    }
}
