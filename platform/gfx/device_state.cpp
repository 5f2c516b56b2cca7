#include "platform/gfx/device_state.h"

DeviceState::DeviceState(uint32_t width, uint32_t height)
    : target_width(width), target_height(height), viewport{0, 0, width, height, 0.0f, 1.0f} {
    for (const RenderStateDefault& entry : render_state_defaults) render_states[state_index(entry.state)] = entry.value;
}

bool DeviceState::viewport_fits(const Viewport& candidate) const {
    // Compared as differences so that no sum can wrap round.
    return candidate.x <= target_width && candidate.width <= target_width - candidate.x &&
           candidate.y <= target_height && candidate.height <= target_height - candidate.y;
}
