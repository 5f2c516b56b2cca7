#pragma once

#include "platform/gfx/matrix.h"
#include "platform/gfx/render_state.h"
#include "platform/gfx/texture_stage_state.h"
#include "platform/gfx/viewport.h"

#include <array>
#include <cstdint>

class GraphicsTexture;

// Everything a device has been told: render states, texture stage states, transforms, viewport,
// stage-0 texture. A new device starts with Direct3D 7's defaults and a viewport over the whole
// render target.
struct DeviceState {
    using StageStates = std::array<uint32_t, texture_stage_state_count>;

    DeviceState(uint32_t target_width, uint32_t target_height);

    uint32_t render_state(RenderState state) const { return render_states[state_index(state)]; }
    bool enabled(RenderState state) const { return render_state(state) != 0; }
    uint32_t stage_state(uint32_t stage, TextureStageState state) const {
        return stage_states[stage][stage_state_index(state)];
    }
    const Matrix& transform(TransformState which) const { return transforms[static_cast<std::size_t>(which)]; }

    // Direct3D refuses a viewport that reaches outside the render target and keeps the old one.
    bool viewport_fits(const Viewport& candidate) const;

    uint32_t target_width;
    uint32_t target_height;
    std::array<uint32_t, render_state_count> render_states{};
    std::array<StageStates, texture_stage_count> stage_states{};
    std::array<Matrix, 3> transforms{Matrix::identity(), Matrix::identity(), Matrix::identity()};
    Viewport viewport;
    const GraphicsTexture* texture = nullptr;
};
