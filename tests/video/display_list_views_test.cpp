/*
 * Checks how a window's settings become a view to draw through, and how spare views are derived
 * from a window's view or from fixed values. Each window test starts from the same quarter-screen
 * window, changes the fields it is about, runs set_up_window_view and compares the viewport,
 * inset, projection and view matrix. Several tests first put stale or distinctive values into a
 * view, so a set-up that forgets to overwrite a field is caught. Expected numbers assume a 640 x
 * 480 screen.
 */
#include "tests/video/matrix_near.h"
#include "video/matrix_operations.h"
#include "video/polygon_view.h"
#include "video/view_setup.h"
#include "video/window_parameters.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Half sizes 160 and 120 make a 320 x 240 window. The fields not set here must default to no
// offset, turn or mirroring, since the first test expects a centred viewport and an identity view.
WindowParameters quarter_screen_window() {
    WindowParameters window;
    window.half_width = 160;
    window.half_height = 120;
    window.depth_slice = 2;
    window.field_of_view = 90;
    return window;
}

TEST(WindowView, AQuarterScreenWindow) {
    PolygonView view;
    set_up_window_view(view, quarter_screen_window());
    EXPECT_EQ(view.viewport.x, 160u);
    EXPECT_EQ(view.viewport.y, 120u);
    EXPECT_EQ(view.viewport.width, 320u);
    EXPECT_EQ(view.viewport.height, 240u);
    // Slices are 0.125 deep and start at 0.001, so slice 2 runs from 0.001 + 2 x 0.125 = 0.251 to
    // 0.376.
    EXPECT_FLOAT_EQ(view.viewport.min_z, 0.251f);
    EXPECT_FLOAT_EQ(view.viewport.max_z, 0.376f);
    EXPECT_EQ(view.inset, 2);
    // 90 degrees across gives cot(45 degrees) = 1 for x; y is scaled by 160 / 120 more, which
    // keeps pixels square.
    EXPECT_NEAR(view.projection.m[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(view.projection.m[1][1], 4.0f / 3.0f, 1e-5f);
    // Near plane 0.2 and far plane 5000: with w = z, z = 0.2 maps to depth 0 and z = 5000 to depth
    // 1.
    EXPECT_FLOAT_EQ(view.projection.m[2][2], 5000.0f / (5000.0f - 0.2f));
    EXPECT_FLOAT_EQ(view.projection.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(view.projection.m[3][2], -0.2f * 5000.0f / (5000.0f - 0.2f));
    EXPECT_EQ(view.view, Matrix::identity());
    EXPECT_FALSE(view.mirrored);
}

TEST(WindowView, TheOffsetsMoveTheViewsCentre) {
    WindowParameters window = quarter_screen_window();
    window.offset_x = 100;
    window.offset_y = 50;
    PolygonView view;
    set_up_window_view(view, window);
    EXPECT_EQ(view.viewport.x, 260u);  // 100 - 160 + 320
    EXPECT_EQ(view.viewport.y, 70u);   // 240 - 120 - 50
}

TEST(WindowView, TheDepthSliceEndsAtOne) {
    struct Case {
        uint8_t slice;
        float min_z, max_z;
    };
    // A slice past the last lies at the far end, not past it.
    for (const Case& c : {Case{0, 0.001f, 0.126f}, Case{6, 0.751f, 0.876f}, Case{7, 0.876f, 1.0f},
                          Case{8, 1.0f, 1.0f}, Case{255, 1.0f, 1.0f}}) {
        WindowParameters window = quarter_screen_window();
        window.depth_slice = c.slice;
        PolygonView view;
        set_up_window_view(view, window);
        // Slice 7 would end at 0.001 + 8 x 0.125 = 1.001 and slice 8 would begin there, so both
        // values are capped at 1.
        EXPECT_FLOAT_EQ(view.viewport.min_z, c.min_z) << int{c.slice};
        EXPECT_FLOAT_EQ(view.viewport.max_z, c.max_z) << int{c.slice};
    }
}

TEST(WindowView, TheFieldOfViewIsHorizontal) {
    // A 60-degree view across the width: x scale cot(30 degrees), y scale that over the aspect.
    WindowParameters window = quarter_screen_window();
    window.field_of_view = 60;
    window.half_height = 80;  // aspect 0.5
    PolygonView view;
    set_up_window_view(view, window);
    // The projection works with half the angle, 30 degrees or pi / 6: x scale about 1.732, y scale
    // about 3.464.
    const float cot = 1.0f / std::tan(pi / 6);
    EXPECT_NEAR(view.projection.m[0][0], cot, 1e-5f);
    EXPECT_NEAR(view.projection.m[1][1], cot / 0.5f, 1e-4f);
}

TEST(WindowView, MirrorModesTwoAndThreeMirrorXAndZ) {
    struct Case {
        uint16_t mode;
        Matrix view;
        bool mirrored;
    };
    for (const Case& c : {Case{0, Matrix::identity(), false}, Case{1, Matrix::identity(), false},
                          Case{2, Matrix::scaling(-1, 1, 1), true}, Case{3, Matrix::scaling(1, 1, -1), true},
                          Case{4, Matrix::identity(), false}}) {
        WindowParameters window = quarter_screen_window();
        window.mirror_mode = c.mode;
        PolygonView view;
        // The flag starts out set, so modes 0, 1 and 4 pass only if the set-up clears it.
        view.mirrored = true;  // from an earlier frame
        set_up_window_view(view, window);
        EXPECT_EQ(view.view, c.view) << c.mode;
        EXPECT_EQ(view.mirrored, c.mirrored) << c.mode;
    }
}

TEST(WindowView, TheViewTurnsAboutYThenXThenZAndIsMirroredLast) {
    WindowParameters window = quarter_screen_window();
    window.angle_x = 0.25f;
    window.angle_y = -1.5f;
    window.angle_z = 0.75f;
    window.mirror_mode = 3;
    PolygonView view;
    set_up_window_view(view, window);
    // Matrix products depend on their order, so swapping two turns or mirroring first would give
    // another matrix. The comparison allows for rounding, as the product may be formed in
    // different steps.
    expect_matrix_near(view.view, Matrix::rotation_y(-1.5f) * Matrix::rotation_x(0.25f) *
                                      Matrix::rotation_z(0.75f) * Matrix::scaling(1, 1, -1));
    EXPECT_TRUE(view.mirrored);
}

// Half width 0 would make the aspect infinite and the projection a matrix of infinities and NaNs.
TEST(WindowView, AWindowWithoutAreaKeepsAFiniteProjection) {
    for (auto [half_width, half_height] : {std::pair<int16_t, int16_t>{0, 120}, {160, 0}, {0, 0}}) {
        WindowParameters window = quarter_screen_window();
        window.half_width = half_width;
        window.half_height = half_height;
        PolygonView view;
        set_up_window_view(view, window);
        EXPECT_EQ(view.projection, Matrix::identity()) << half_width << " " << half_height;
        // Only the projection falls back to the identity. The viewport still has twice each half
        // size, 0 x 240 for the first pair.
        EXPECT_EQ(view.viewport.width, static_cast<uint32_t>(2 * half_width));
        EXPECT_EQ(view.viewport.height, static_cast<uint32_t>(2 * half_height));
    }
}

TEST(WindowView, WindowsThatShowNothingGiveEmptyViews) {
    struct Case {
        const char* name;
        int16_t half_width, half_height;
        uint16_t field_of_view;
        bool empty;
    };
    // The inset of 2 is lost on both sides: half width 2 gives 4 - 2 x 2 = 0 columns, while half
    // width 3 leaves 6 - 4 = 2. Of the angles, just 0 empties the view; 360 does not.
    for (const Case& c : {Case{"a quarter of the screen", 160, 120, 90, false},
                          Case{"no width", 0, 120, 90, true},
                          Case{"no height", 160, 0, 90, true},
                          Case{"a negative width", -160, 120, 90, true},
                          Case{"a negative height", 160, -1, 90, true},
                          Case{"no width inside the inset", 2, 120, 90, true},
                          Case{"one pixel inside the inset", 3, 3, 90, false},
                          Case{"no field of view", 160, 120, 0, true},
                          Case{"a field of view of one degree", 160, 120, 1, false},
                          Case{"a field of view of a whole turn", 160, 120, 360, false}}) {
        WindowParameters window = quarter_screen_window();
        window.half_width = c.half_width;
        window.half_height = c.half_height;
        window.field_of_view = c.field_of_view;
        PolygonView view;
        set_up_window_view(view, window);
        EXPECT_EQ(view.is_empty(), c.empty) << c.name;
        // A negative size is none, not one that wraps round to billions of pixels.
        EXPECT_LE(view.viewport.width, 640u) << c.name;
        EXPECT_LE(view.viewport.height, 480u) << c.name;
    }
}

TEST(SpareViews, AFlatCopyKeepsTheWindowsRectangleAtItsNearDepth) {
    PolygonView window;
    set_up_window_view(window, quarter_screen_window());
    // The window gets a turn and a mirror flag that the copy must not take over.
    window.view = Matrix::rotation_x(1.0f);
    window.mirrored = true;
    PolygonView spare;
    set_up_flat_copy(spare, window);
    // Both depth limits are the window's near one, so whatever is drawn through the copy lands at
    // depth 0.251.
    EXPECT_EQ(spare.viewport, (Viewport{160, 120, 320, 240, 0.251f, 0.251f}));
    EXPECT_EQ(spare.inset, 2);
    EXPECT_EQ(spare.projection, window.projection);
    EXPECT_EQ(spare.view, Matrix::identity());
    EXPECT_FALSE(spare.mirrored);
}

TEST(SpareViews, TheOverlayIsTheWholeScreenInOrthographicPixels) {
    PolygonView spare;
    spare.view = Matrix::rotation_x(1.0f);
    spare.mirrored = true;
    set_up_overlay_view(spare);
    EXPECT_EQ(spare.viewport, (Viewport{0, 0, 640, 480, 0.001f, 0.001f}));
    EXPECT_EQ(spare.inset, 0);
    // 640 units across 640 pixels and 480 down 480 make one unit one pixel, with the origin at the
    // screen's centre.
    EXPECT_EQ(spare.projection, ortho_off_center_matrix(-320, 320, -240, 240, -32767, 32767));
    EXPECT_EQ(spare.view, Matrix::identity());
    EXPECT_FALSE(spare.mirrored);
}

TEST(SpareViews, TheClosingViewKeepsTheFirstWindowsViewMatrix) {
    PolygonView first;
    set_up_window_view(first, quarter_screen_window());
    // Mirroring the first view makes its matrix differ from the identity, so the test can tell a
    // kept matrix from a reset one.
    first.scale_view(-1, 1, 1);
    PolygonView spare;
    set_up_closing_view(spare, first);
    EXPECT_EQ(spare.viewport, (Viewport{0, 0, 640, 480, 0, 1}));
    EXPECT_EQ(spare.inset, 0);
    EXPECT_EQ(spare.view, first.view);
    EXPECT_TRUE(spare.mirrored);
    // The angle is written as its bit pattern because the matrices are compared exactly, and a
    // nearby decimal could round to another float. The ratio 0.75 is 480 / 640, height over width
    // as in the window tests.
    EXPECT_EQ(spare.projection, perspective_fov_matrix(std::bit_cast<float>(0x3F85F92Du), 0.75f, 0.1f, 4096.0f));
}

}  // namespace
