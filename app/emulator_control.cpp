#include "app/emulator_control.h"

#include <utility>

EmulatorControl* current_emulator = nullptr;

namespace {

std::exception_ptr handed_error;

}  // namespace

void hand_to_emulation_loop(std::exception_ptr error) {
    // The first error is the one to show; what followed from it adds nothing.
    if (!handed_error) handed_error = std::move(error);
}

std::exception_ptr take_handed_error() { return std::exchange(handed_error, nullptr); }
