#include "video/view_setup.h"

#include "video/matrix_operations.h"
#include "video/polygon_view.h"
#include "video/window_parameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

constexpr float screen_width = 640.0f;
constexpr float screen_height = 480.0f;
constexpr float screen_centre_x = screen_width / 2;
constexpr float screen_centre_y = screen_height / 2;

// Each depth slice is an eighth of the depth range, starting just behind the front.
constexpr float depth_slice_size = 0.125f;
// Added to each slice's start, so slice 0 runs from 0.001 to 0.126.
constexpr float nearest_depth = 0.001f;
constexpr float window_inset = 2.0f;
constexpr float window_near = 0.2f;
constexpr float window_far = 5000.0f;

constexpr float overlay_half_width = screen_width / 2;
constexpr float overlay_half_height = screen_height / 2;
constexpr float overlay_depth = 32767.0f;

// About 60 degrees vertically, kept to the bit as the closing view always had it.
constexpr float closing_fovy = std::bit_cast<float>(0x3F85F92Du);
constexpr float closing_aspect = 0.75f;
constexpr float closing_near = 0.1f;
constexpr float closing_far = 4096.0f;

Matrix window_projection(const WindowParameters& window) {
    // A window without width or height has no ratio of its sides; nothing is drawn through it
    // (PolygonView::is_empty), and it keeps a finite projection rather than one of infinities
    // and NaNs. A field of view of 0 does give infinities, and so an empty view too.
    if (window.half_width <= 0 || window.half_height <= 0) return Matrix::identity();
    const float aspect = static_cast<float>(window.half_height) / static_cast<float>(window.half_width);
    const float half_angle = static_cast<float>(window.field_of_view) * std::numbers::pi_v<float> / 360.0f;
    const float fovy = 2.0f * std::atan(std::tan(half_angle) * aspect);
    return perspective_fov_matrix(fovy, aspect, window_near, window_far);
}

}  // namespace

void set_up_window_view(PolygonView& view, const WindowParameters& window) {
    view.reset_view();

    const auto half_width = static_cast<float>(window.half_width);
    const auto half_height = static_cast<float>(window.half_height);
    // A slice past the last lies at the far end: no depth range goes past 1.
    const float min_z = std::min(static_cast<float>(window.depth_slice) * depth_slice_size + nearest_depth, 1.0f);
    float max_z = min_z + depth_slice_size;
    if (!(max_z < 1.0f)) max_z = 1.0f;
    view.set_rect(static_cast<float>(window.offset_x) - half_width + screen_centre_x,
                  screen_centre_y - half_height - static_cast<float>(window.offset_y), 2 * half_width,
                  2 * half_height, min_z, max_z, window_inset);

    view.projection = window_projection(window);

    const float mirror_x = window.mirror_mode == WindowParameters::mirror_x ? -1.0f : 1.0f;
    const float mirror_z = window.mirror_mode == WindowParameters::mirror_z ? -1.0f : 1.0f;
    view.scale_view(mirror_x, 1.0f, mirror_z);

    matrix_rotate_z(view.view, window.angle_z);
    matrix_rotate_x(view.view, window.angle_x);
    matrix_rotate_y(view.view, window.angle_y);
}

void set_up_flat_copy(PolygonView& spare, const PolygonView& window) {
    spare = window;
    spare.viewport.max_z = spare.viewport.min_z;
    // Must follow the copy, which brought the window's rotation and mirroring along.
    spare.reset_view();
}

void set_up_overlay_view(PolygonView& spare) {
    spare.set_rect(0, 0, screen_width, screen_height, nearest_depth, nearest_depth, 0);
    // One unit is one pixel, with the origin at the screen's centre.
    spare.projection = ortho_off_center_matrix(-overlay_half_width, overlay_half_width, -overlay_half_height,
                                               overlay_half_height, -overlay_depth, overlay_depth);
    spare.reset_view();
}

void set_up_closing_view(PolygonView& spare, const PolygonView& first) {
    spare = first;
    spare.set_rect(0, 0, screen_width, screen_height, 0, 1, 0);
    // There is no reset_view after this, so the view matrix copied from `first` stays.
    spare.projection = perspective_fov_matrix(closing_fovy, closing_aspect, closing_near, closing_far);
}
