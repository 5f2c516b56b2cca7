#pragma once

#include "platform/gfx/matrix.h"
#include "platform/gfx/render_state.h"
#include "platform/gfx/viewport.h"

#include <array>
#include <cstdint>

class GraphicsTexture;

// Everything a device has been told: render states, transforms, viewport, stage-0 texture. A new
// device starts with Direct3D 7's defaults and a viewport over the whole render target.
struct DeviceState {
    DeviceState(uint32_t target_width, uint32_t target_height);

    uint32_t render_state(RenderState state) const { return render_states[state_index(state)]; }
    bool enabled(RenderState state) const { return render_state(state) != 0; }
    const Matrix& transform(TransformState which) const { return transforms[static_cast<std::size_t>(which)]; }

    // Direct3D refuses a viewport that reaches outside the render target and keeps the old one.
    bool viewport_fits(const Viewport& candidate) const;

    uint32_t target_width;
    uint32_t target_height;
    std::array<uint32_t, render_state_count> render_states{};
    std::array<Matrix, 3> transforms{Matrix::identity(), Matrix::identity(), Matrix::identity()};
    Viewport viewport;
    const GraphicsTexture* texture = nullptr;
};
