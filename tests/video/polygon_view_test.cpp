/*
 * Checks how a view's rectangle, depth range, mirror flag and matrices reach the device, and how
 * the view fills its rectangle with black. The fixture opens a display on a recording graphics
 * system, so a test calls the view and then reads either the log of device calls or the state
 * those calls left behind. Emptying the log does not undo the state, so a test can prepare the
 * device, clear the log and then look only at what the view itself did.
 */
#include "video/polygon_view.h"

#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "video/display_context.h"

#include <gtest/gtest.h>

#include <limits>
#include <variant>

namespace {

class PolygonViewTest : public testing::Test {
protected:
    // The display has to come up first, because the recorder is reached through the context that
    // the graphics system made last. The log is emptied at the end so that tests can count calls
    // from zero.
    void SetUp() override {
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
        view.display = &display;
        view.set_rect(160, 120, 320, 240, 0.25f, 0.375f, 2);
        view.reset_view();
        recorder().clear_calls();
    }

    RecordingDevice& recorder() { return system.last_context->recording_device(); }

    CullMode cull_mode() { return static_cast<CullMode>(recorder().state().render_state(RenderState::cull_mode)); }

    // Declared before the display, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    RecordingGraphicsSystem system;
    DisplayContext display{system};
    PolygonView view;
};

TEST_F(PolygonViewTest, SetRectCutsToWholePixelsButKeepsTheDepthRange) {
    // The width 640.9 becomes 640 and the inset 2.7 becomes 2, but the depth 0.5 has to survive,
    // since cutting it the same way would give 0.
    view.set_rect(0, 0, 640.9f, 480, 0.5f, 1, 2.7f);
    EXPECT_EQ(view.viewport, (Viewport{0, 0, 640, 480, 0.5f, 1.0f}));
    EXPECT_EQ(view.inset, 2);
}

TEST_F(PolygonViewTest, ResetViewIsAnUnmirroredIdentity) {
    view.scale_view(-1, 2, 3);
    view.reset_view();
    EXPECT_EQ(view.view, Matrix::identity());
    EXPECT_FALSE(view.mirrored);
}

// The flag follows the parity of the negative factors: two of them cancel, three mirror again. A
// mirrored view reverses the winding of what it draws, so apply() has to cull the other direction.
TEST_F(PolygonViewTest, EachNegativeScaleFactorTogglesTheMirror) {
    struct Case {
        float sx, sy, sz;
        bool mirrored;
        CullMode cull;
    };
    for (const Case& c : {Case{1, 1, 1, false, CullMode::clockwise}, Case{-1, 1, 1, true, CullMode::counter_clockwise},
                          Case{1, 1, -1, true, CullMode::counter_clockwise},
                          Case{-1, 1, -1, false, CullMode::clockwise},
                          Case{-1, -1, -1, true, CullMode::counter_clockwise}}) {
        // Scaling builds on what the view already holds, so without the reset the mirror of one
        // case would carry over into the next.
        view.reset_view();
        view.scale_view(c.sx, c.sy, c.sz);
        view.apply();
        EXPECT_EQ(view.mirrored, c.mirrored) << c.sx << " " << c.sy << " " << c.sz;
        EXPECT_EQ(cull_mode(), c.cull) << c.sx << " " << c.sy << " " << c.sz;
    }
}

TEST_F(PolygonViewTest, ScaleViewPremultipliesTheViewMatrix) {
    view.view = Matrix::translation(1, 2, 3);
    view.scale_view(2, 1, -1);
    // The order matters: with the factors swapped, the x translation would meet the scale of 2
    // differently and the two products would not be equal.
    EXPECT_EQ(view.view, Matrix::scaling(2, 1, -1) * Matrix::translation(1, 2, 3));
}

TEST_F(PolygonViewTest, ApplySetsTheInsetViewportAndBothTransforms) {
    view.projection = Matrix::scaling(1, 4.0f / 3.0f, 1);
    view.view = Matrix::rotation_y(0.5f);
    view.apply();
    const auto viewports = recorder().calls_of<ViewportSet>();
    ASSERT_EQ(viewports.size(), 1u);
    // The inset comes off every side: 160 + 2 = 162 for the left edge and 320 - 2 * 2 = 316 for
    // the width. The depth range passes through unchanged.
    EXPECT_EQ(viewports[0].viewport, (Viewport{162, 122, 316, 236, 0.25f, 0.375f}));
    const auto transforms = recorder().calls_of<TransformSet>();
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0].which, TransformState::projection);
    EXPECT_EQ(transforms[0].matrix, view.projection);
    EXPECT_EQ(transforms[1].which, TransformState::view);
    EXPECT_EQ(transforms[1].matrix, view.view);
    EXPECT_EQ(cull_mode(), CullMode::clockwise);
}

// A start of 0 is raised to 0.001, and an end that would then lie before the start is raised with
// it, so 0 to 0.0005 becomes 0.001 to 0.001. A range that starts further back is left alone, even
// when it runs backwards as 0.5 to 0.25 does.
TEST_F(PolygonViewTest, ApplyMovesARangeStartingAtZeroJustBehindTheFront) {
    struct Case {
        float min_z, max_z;
        float applied_min, applied_max;
    };
    for (const Case& c : {Case{0, 0, 0.001f, 0.001f}, Case{0, 1, 0.001f, 1}, Case{0, 0.0005f, 0.001f, 0.001f},
                          Case{0.001f, 0.001f, 0.001f, 0.001f}, Case{0.5f, 0.25f, 0.5f, 0.25f}}) {
        view.set_rect(0, 0, 640, 480, c.min_z, c.max_z, 0);
        view.apply();
        const Viewport applied = recorder().state().viewport;
        EXPECT_EQ(applied.min_z, c.applied_min) << c.min_z << " " << c.max_z;
        EXPECT_EQ(applied.max_z, c.applied_max) << c.min_z << " " << c.max_z;
    }
}

// Anything drawn after such a view would land in the viewport the device already has.
TEST_F(PolygonViewTest, AViewThatCannotBeDrawnThroughSetsNothing) {
    struct Case {
        const char* name;
        Viewport viewport;
        int inset;
        Matrix projection;
    };
    const Matrix infinite = Matrix::scaling(std::numeric_limits<float>::infinity(), 1, 1);
    const Matrix not_a_number = Matrix::scaling(1, std::numeric_limits<float>::quiet_NaN(), 1);
    // Both the rectangle and the projection can rule a view out. A width of 4 with an inset of 2
    // leaves 4 - 2 * 2 = 0, and a rectangle from 600 that is 100 wide ends at 700, beyond the 640
    // of the display.
    for (const Case& c : {Case{"no area", {160, 120, 0, 240, 0.25f, 0.375f}, 0, Matrix::identity()},
                          Case{"no area inside the inset", {160, 120, 4, 240, 0.25f, 0.375f}, 2, Matrix::identity()},
                          Case{"past the right edge", {600, 0, 100, 100, 0.25f, 0.375f}, 0, Matrix::identity()},
                          Case{"an infinite projection", {160, 120, 320, 240, 0.25f, 0.375f}, 2, infinite},
                          Case{"a projection of NaNs", {160, 120, 320, 240, 0.25f, 0.375f}, 2, not_a_number}}) {
        const Viewport before = recorder().state().viewport;
        // Each case changes a copy, so the fixture's own view stays usable for the check after the
        // loop.
        PolygonView empty = view;
        empty.viewport = c.viewport;
        empty.inset = c.inset;
        empty.projection = c.projection;
        recorder().clear_calls();
        EXPECT_FALSE(empty.apply()) << c.name;
        EXPECT_FALSE(empty.clear()) << c.name;
        EXPECT_TRUE(recorder().calls_of<TransformSet>().empty()) << c.name;
        EXPECT_TRUE(recorder().calls_of<DrawCall>().empty()) << c.name;
        EXPECT_EQ(recorder().state().viewport, before) << c.name;
    }
    // The refusals leave nothing behind: a usable view on the same device still succeeds.
    EXPECT_TRUE(view.apply());
    EXPECT_TRUE(view.clear());
}

TEST_F(PolygonViewTest, ClearFillsTheWholeViewportAtItsFarDepthAndRestoresTheStates) {
    recorder().set_render_state(RenderState::z_write_enable, true);
    recorder().set_render_state(RenderState::fog_enable, true);
    recorder().clear_calls();
    // No apply() comes first, so both viewports in the log are set by clear() itself: the whole
    // rectangle for the fill, then the inset one for what is drawn next.
    view.clear();

    const auto viewports = recorder().calls_of<ViewportSet>();
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0].viewport, (Viewport{160, 120, 320, 240, 0.25f, 0.375f}));
    EXPECT_EQ(viewports[1].viewport, (Viewport{162, 122, 316, 236, 0.25f, 0.375f}));

    const auto draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 1u);
    const auto corners = draws[0].vertices<TransformedVertex>();
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].x, 160.0f);
    EXPECT_EQ(corners[0].y, 120.0f);
    // Corner 2 is diagonally opposite corner 0: 160 + 320 = 480 and 120 + 240 = 360, without the
    // inset.
    EXPECT_EQ(corners[2].x, 480.0f);
    EXPECT_EQ(corners[2].y, 360.0f);
    for (const TransformedVertex& corner : corners) {
        EXPECT_EQ(corner.z, 0.375f);
        EXPECT_EQ(corner.diffuse, 0xFF000000u);
    }

    // While the rectangle is drawn: no blending, depth tested but not written, no fog.
    std::vector<RenderStateSet> before_draw;
    for (const DeviceCall& call : recorder().calls()) {
        if (std::holds_alternative<DrawCall>(call)) break;
        if (const auto* set = std::get_if<RenderStateSet>(&call)) before_draw.push_back(*set);
    }
    auto last_value = [&](RenderState state) {
        // Starts from a value that none of the checks expects, so a state that was never set
        // before the draw fails its check instead of passing as 0.
        uint32_t value = 0xFFFFFFFF;
        for (const RenderStateSet& set : before_draw) {
            if (set.state == state) value = set.value;
        }
        return value;
    };
    EXPECT_EQ(last_value(RenderState::alpha_blend_enable), 0u);
    EXPECT_EQ(last_value(RenderState::z_enable), 1u);
    EXPECT_EQ(last_value(RenderState::z_write_enable), 0u);
    EXPECT_EQ(last_value(RenderState::fog_enable), 0u);

    EXPECT_TRUE(recorder().state().enabled(RenderState::z_write_enable));
    EXPECT_TRUE(recorder().state().enabled(RenderState::fog_enable));
    EXPECT_EQ(recorder().state().viewport, viewports[1].viewport);
}

}  // namespace
