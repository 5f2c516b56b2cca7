#include "board/interrupt_raiser.h"

#include "cpu/cpu_core.h"

namespace {

// Calls skipped after each one that raises.
constexpr int skipped_calls = 2;

}  // namespace

void InterruptRaiser::raise(bool ready) {
    if (countdown > 0) {
        --countdown;
        return;
    }
    if (ready) {
        const uint32_t request = level << 8;
        // Replaces whatever was pending; a masked request waits for an SR write to lower the mask.
        cpu_state.pending_interrupt = request;
        if (cpu_state.interrupt_mask < request) CpuCore::take_interrupt(level);
    }
    countdown = skipped_calls;
}
