#include "app/program/emulation_driver.h"

#include "app/program/emulation_loop.h"
#include "app/main_frame.h"

void run_emulation_driver(MainFrame& frame, ParameterFile& settings) {
    while (frame.window.system_index == -1) {
        if (!frame.wait_for_messages()) return;
    }
    // Each run leaves `current_emulator` null as its emulator goes.
    while (run_emulation_loop(frame, settings)) {
    }
}
