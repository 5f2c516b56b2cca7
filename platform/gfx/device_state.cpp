/*
 * Builds the state a new device starts from and tests viewports against its render target. The
 * test changes nothing: the caller stores the viewport once it has passed, as
 * GlDevice::set_viewport does.
 */
#include "platform/gfx/device_state.h"

DeviceState::DeviceState(uint32_t width, uint32_t height)
    : target_width(width), target_height(height), viewport{0, 0, width, height, 0.0f, 1.0f} {
    // The array starts zeroed, so a state without an entry in the table reads as 0, which
    // enabled() takes as off.
    for (const RenderStateDefault& entry : render_state_defaults) render_states[state_index(entry.state)] = entry.value;
    // Direct3D 7's stage defaults: stage 0 modulates texture and diffuse colour and takes the
    // texture's alpha; the later stages are off. Point filtering everywhere.
    for (uint32_t stage = 0; stage < texture_stage_count; ++stage) {
        StageStates& states = stage_states[stage];
        const TextureOp color_op = stage == 0 ? TextureOp::modulate : TextureOp::disable;
        const TextureOp alpha_op = stage == 0 ? TextureOp::select_arg1 : TextureOp::disable;
        states[stage_state_index(TextureStageState::color_op)] = static_cast<uint32_t>(color_op);
        states[stage_state_index(TextureStageState::color_arg1)] = static_cast<uint32_t>(TextureArgument::texture);
        states[stage_state_index(TextureStageState::color_arg2)] = static_cast<uint32_t>(TextureArgument::current);
        states[stage_state_index(TextureStageState::alpha_op)] = static_cast<uint32_t>(alpha_op);
        states[stage_state_index(TextureStageState::alpha_arg1)] = static_cast<uint32_t>(TextureArgument::texture);
        states[stage_state_index(TextureStageState::alpha_arg2)] = static_cast<uint32_t>(TextureArgument::current);
        states[stage_state_index(TextureStageState::min_filter)] = static_cast<uint32_t>(TextureFilter::point);
        states[stage_state_index(TextureStageState::mag_filter)] = static_cast<uint32_t>(TextureFilter::point);
    }
}

// The position is tested first, since the unsigned subtraction would wrap if x were past the
// target. With a target 640 wide and x at 600, a width of 40 fits and 41 does not; x at 640 passes
// only with width 0.
bool DeviceState::viewport_fits(const Viewport& candidate) const {
    // Compared as differences so that no sum can wrap round.
    return candidate.x <= target_width && candidate.width <= target_width - candidate.x &&
           candidate.y <= target_height && candidate.height <= target_height - candidate.y;
}
