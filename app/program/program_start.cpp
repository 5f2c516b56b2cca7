#include "app/program/program_start.h"

#include <QApplication>

#include <utility>

#include "app/main_frame.h"
#include "app/program/emulation_driver.h"
#include "app/program/quit_signals.h"
#include "platform/gfx/graphics_system.h"
#include "platform/message_box.h"
#include "settings/default_settings.h"
#include "settings/parameter_file.h"

namespace {

constexpr const char* settings_file = "settings.xml";
constexpr int window_width = 640;
constexpr int window_height = 480;
constexpr const char* window_title = "ovra tessa";

}  // namespace

int run_program(std::unique_ptr<GraphicsSystem> graphics) {
    ParameterFile settings;
    if (!settings.load(settings_file)) {
        settings.create_new();
        // Version 0 has every default written next.
        settings.set_int("/version", 0);
    }
    write_default_settings(settings);

    MainFrame frame(std::move(graphics));
    frame.window.settings = &settings;
    frame.window.width = window_width;
    frame.window.height = window_height;
    frame.window.title = window_title;
    if (!frame.create_window(true)) {
        show_message_box("Window Initialize Error.", "error");
        return -1;
    }

    // As the user would end it: any dialog or box closed, then the main window. It lives until
    // the settings are saved, so that a second signal cannot cut the save short.
    const QuitSignals quit_signals([] { QApplication::closeAllWindows(); });
    run_emulation_driver(frame, settings);
    // Also after an error the emulation loop showed.
    settings.save(settings_file);
    return 0;
}
