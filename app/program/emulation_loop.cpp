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
#include "video/bg_layer_renderer.h"
#include "video/display_context.h"
#include "video/polygonizer.h"

namespace {

// The display as the main window first made it.
constexpr int default_device = -1;
constexpr int color_bits = 32;
constexpr int depth_bits = 32;
constexpr int refresh_rate = 60;

void reset_system(SystemEmulator& emulator) {
    if (emulator.board->ready) emulator.board->cpu.activate_and_reset();
    emulator.main_frame.show_status("system resetted");
}

// Tries of the display in one mode; each asks as the window's first creation did, then at the
// library's defaults.
constexpr int display_tries = 3;

bool make_display(MainWindow& window) {
    DisplayContext& display = *window.display;
    for (int attempt = 0; attempt < display_tries; ++attempt) {
        if (display.init(window.height, window.width, window.display_window(), default_device, window.fullscreen,
                         color_bits, depth_bits, refresh_rate)) {
            return true;
        }
        debug_output("Direct3D の初期化に失敗.\n");
        display.shutdown();
    }
    return false;
}

// The full-screen toggle and the Graphics Setting command release the display; the renderer's
// textures go with it and are made again on the new one. A full screen that cannot be had gives
// way to the window; the game itself, with its ROMs, stays as it is.
void recreate_display(MainWindow& window, SystemEmulator& emulator) {
    debug_output("reinit graphics\n");
    emulator.polygonizer->core.textures.release_page_textures();
    emulator.polygonizer->core.release_model_mesh();
    debug_output("polygonizer terminated.\n");
    emulator.bg_layer->texture.reset();
    emulator.bg_layer->valid = false;
    bool made = make_display(window);
    if (!made && window.fullscreen) {
        window.leave_full_screen();
        made = make_display(window);
    }
    if (!made) throw EmulationError("Renderer initializing failed");
    // A renderer left half made would go on drawing with textures it does not have.
    if (!emulator.init_renderer()) throw EmulationError("Renderer initializing failed");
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

bool run(MainFrame& frame, ParameterFile& settings, const FrameClockMaker& make_clock) {
    MainWindow& window = frame.window;
    const int system_index = window.system_index;
    EmulationWindow emulation_window(window);
    SystemEmulator emulator(emulation_window, settings, system_index,
                            make_clock ? make_clock() : std::make_unique<FrameClock>());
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

bool run_emulation_loop(MainFrame& frame, ParameterFile& settings, const FrameClockMaker& make_clock) {
    try {
        return run(frame, settings, make_clock);
    } catch (const std::exception& error) {
        // The system emulator went with the unwinding, and `current_emulator` before it: the
        // window's commands, which still run while the box is open, find no game.
        show_message_box(error.what(), "error");
        return false;
    }
}
