#include "video/polygon_view.h"

#include "platform/gfx/graphics_device.h"
#include "video/display_context.h"
#include "video/effect_color.h"
#include "video/matrix_operations.h"

#include <algorithm>
#include <cstdint>

namespace {

// Depth 0 is kept for what must lie in front of every view (front quads and batches), so a
// view's own range starts just behind it.
constexpr float nearest_min_z = 0.001f;

// Whole pixels left of `size` once `inset` is taken from both sides.
int64_t inner_size(uint32_t size, int inset) { return int64_t{size} - 2 * int64_t{inset}; }

}  // namespace

void PolygonView::set_rect(float x, float y, float width, float height, float min_z, float max_z, float new_inset) {
    // A negative position wraps, as the viewport's unsigned fields took it; the device then
    // refuses the rectangle. A negative size would wrap to a huge one, so it is none.
    viewport.x = static_cast<uint32_t>(ftol(x));
    viewport.y = static_cast<uint32_t>(ftol(y));
    viewport.width = static_cast<uint32_t>(std::max(ftol(width), 0));
    viewport.height = static_cast<uint32_t>(std::max(ftol(height), 0));
    viewport.min_z = min_z;
    viewport.max_z = max_z;
    inset = ftol(new_inset);
}

void PolygonView::reset_view() {
    view = Matrix::identity();
    mirrored = false;
}

// The scaling goes on the left, so it acts before what the view already holds. Each negative
// factor toggles the flag: (-1, 1, 1) turns it over, while (-1, -1, 1) is a half turn and leaves
// it as it was. Toggles add up over calls until reset_view.
void PolygonView::scale_view(float sx, float sy, float sz) {
    view = Matrix::scaling(sx, sy, sz) * view;
    for (float factor : {sx, sy, sz}) {
        if (factor < 0.0f) mirrored = !mirrored;
    }
}

bool PolygonView::is_empty() const {
    return inner_size(viewport.width, inset) <= 0 || inner_size(viewport.height, inset) <= 0 ||
           !matrix_is_finite(projection) || !matrix_is_finite(view);
}

bool PolygonView::apply() const {
    if (is_empty()) return false;
    GraphicsDevice& device = *display->device;
    Viewport inner = viewport;
    const auto side = static_cast<uint32_t>(inset);
    inner.x += side;
    inner.y += side;
    inner.width -= 2 * side;
    inner.height -= 2 * side;
    if (viewport.min_z == 0.0f) {
        inner.min_z = nearest_min_z;
        if (inner.max_z <= nearest_min_z) inner.max_z = nearest_min_z;
    }
    if (!device.set_viewport(inner)) return false;
    device.set_transform(TransformState::projection, projection);
    device.set_transform(TransformState::view, view);
    device.set_render_state(RenderState::cull_mode, mirrored ? CullMode::counter_clockwise : CullMode::clockwise);
    return true;
}

bool PolygonView::clear() const {
    if (is_empty()) return false;
    GraphicsDevice& device = *display->device;
    const uint32_t z_writes = device.get_render_state(RenderState::z_write_enable);
    const uint32_t fog = device.get_render_state(RenderState::fog_enable);
    // The fill is clipped to the device's viewport: with this one refused it would go into the
    // last view's.
    if (!device.set_viewport(viewport)) return false;
    device.set_render_state(RenderState::alpha_blend_enable, false);
    device.set_render_state(RenderState::z_enable, true);
    device.set_render_state(RenderState::z_write_enable, false);
    device.set_render_state(RenderState::fog_enable, false);
    display->fill_rect(0.0f, 0.0f, 0.0f, static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                       static_cast<float>(viewport.width), static_cast<float>(viewport.height), viewport.max_z);
    const bool applied = apply();
    device.set_render_state(RenderState::z_write_enable, z_writes);
    device.set_render_state(RenderState::fog_enable, fog);
    return applied;
}
