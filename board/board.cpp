#include "board/board.h"

#include <cmath>
#include <limits>

#include "bus/emulation_error.h"
#include "cpu/cpu_core.h"

namespace {

// The single-precision value nearest 1 / `Board::cycles_per_second`.
constexpr float seconds_per_cycle = 4e-8f;
// About 43 s of emulated time, far above any slice the frame loop asks for; the cap keeps the
// counters and their difference (the last instruction's overshoot included) inside int.
constexpr int max_slice_cycles = std::numeric_limits<int>::max() / 2;

int requested_cycles(float seconds) {
    if (seconds < 0) return 1;
    const float cycles = std::trunc(seconds * static_cast<float>(Board::cycles_per_second));
    // Clamped before the conversion, so a NaN or a huge request never reaches an undefined
    // float-to-int cast. A NaN (no comparison holds) asks for 0, like a zero request.
    if (!(cycles > 0)) return 0;
    if (cycles >= static_cast<float>(max_slice_cycles)) return max_slice_cycles;
    return static_cast<int>(cycles);
}

}  // namespace

float Board::run(float seconds) {
    if (!ready) return 0;
    cpu.hit_hook = nullptr;
    CpuCore::execute(requested_cycles(seconds));
    if (cpu.hit_hook && cpu.hit_hook->permanent == 0) throw EmulationError("Break Point");
    // Without a hit: the cycles executed. After one: the cycles left at the hit plus those charged
    // after it, which the frame loop counts as used all the same.
    return static_cast<float>(cycles_requested - cycles_remaining) * seconds_per_cycle;
}
