/*
 * Checks how the polygon device's registers, fog table and window blocks become render states and
 * views. Tests write their input over the bus or into a window's block, call setup_views, then
 * read the result from the recording device, the polygonizer's views or the polygon device.
 * Selecting a window or the default projection comes after setup_views, because both work from the
 * views it fills.
 */
#include "tests/video/display_list_fixture.h"
#include "video/frame_views.h"
#include "video/matrix_operations.h"

#include <bit>
#include <limits>

namespace {

class FrameViewsTest : public DisplayListFixture {
protected:
    void register_byte(uint32_t offset, uint8_t value) { bus.write(register_base + offset, value, 1); }
    void fog_density(uint8_t value) { bus.write(fog_table_base + 0xC80, value, 1); }
    // Unrotated: a cosine of 1 for each axis (a zero pair is a quarter turn).
    void quarter_screen(uint32_t window) {
        for (uint32_t cosine_at : {0x0Au, 0x12u, 0x1Au}) window_word(window, cosine_at, 32767);
        // A field of view of 90 degrees gives a projection scale of 1 / tan(45) = 1. Half sizes of
        // 160 and 120 about the centre of 640 x 480 give a 320 x 240 view starting at (160, 120).
        window_word(window, 0x3A, 90);
        window_word(window, 0x3E, 160);
        window_word(window, 0x42, 120);
    }
    uint32_t render_state(RenderState state) { return recorder().state().render_state(state); }
    std::size_t fill_count() {
        std::size_t count = 0;
        // Fills are drawn without indices, unlike models, which keeps the two apart.
        for (const DrawCall& draw : recorder().calls_of<DrawCall>()) count += !draw.indices ? 1 : 0;
        return count;
    }
};

TEST_F(FrameViewsTest, FogComesFromTheRegistersAndTheFogTable) {
    register_byte(0x100, 255);
    register_byte(0x180, 128);
    register_byte(0x200, 0);
    fog_density(51);  // 0.2
    setup_views(*polygon, *polygonizer);
    // Red, green and blue come from 0x100, 0x180 and 0x200 in turn: 255, 128 and 0 pack into
    // 0xFF8000.
    EXPECT_EQ(render_state(RenderState::fog_color), 0x00FF8000u);
    EXPECT_EQ(render_state(RenderState::fog_vertex_mode), static_cast<uint32_t>(FogMode::linear));
    EXPECT_EQ(state_float(render_state(RenderState::fog_start)), -100.0f);
    // 1800 / 0.2 = 9000, less 100, puts the end at 8900; a higher density brings it nearer.
    EXPECT_FLOAT_EQ(state_float(render_state(RenderState::fog_end)), 1800.0f / (51.0f / 255.0f) - 100.0f);
}

TEST_F(FrameViewsTest, FogWithoutDensityNeverEnds) {
    fog_density(0);
    setup_views(*polygon, *polygonizer);
    // A density of 0 would mean dividing by zero, so the largest float stands in for an end that
    // is never reached.
    EXPECT_EQ(state_float(render_state(RenderState::fog_end)), std::numeric_limits<float>::max());
}

TEST_F(FrameViewsTest, TheFadeColourIsInUnitsOf256) {
    // 0x0100 is 256 / 256 = 1.0, while 0x0080 and 0x0040 give 0.5 and 0.25. These fractions are
    // exact in a float, so they can be compared for equality.
    bus.write(register_base + 0x11, 0x0100, 2);
    bus.write(register_base + 0x13, 0x0080, 2);
    bus.write(register_base + 0x15, 0x0040, 2);
    setup_views(*polygon, *polygonizer);
    EXPECT_EQ(polygon->fade_color, (std::array<float, 3>{1.0f, 0.5f, 0.25f}));
}

TEST_F(FrameViewsTest, EveryGameWindowGetsTheViewOfItsBlock) {
    for (uint32_t window = 0; window < 8; ++window) {
        quarter_screen(window);
        // A different x offset per window shows that each view comes from its own block: window 5
        // starts at 320 - 160 + 5 = 165.
        window_word(window, 0x56, static_cast<uint16_t>(window));
    }
    setup_views(*polygon, *polygonizer);
    for (uint32_t window = 0; window < 8; ++window) {
        const PolygonView& view = polygonizer->views[window];
        EXPECT_EQ(view.viewport.x, 160 + window) << window;
        EXPECT_EQ(view.viewport.width, 320u) << window;
        EXPECT_NEAR(view.projection.m[0][0], 1.0f, 1e-5f) << window;
    }
}

TEST_F(FrameViewsTest, OnlyWindowsAskingForItAreLeftToBeCleared) {
    for (uint32_t window : {0u, 3u, 7u}) window_word(window, 0x02, 1);
    // Starting from 0 proves that the ones below are written by setup_views.
    for (PolygonWindowBlock& block : polygon->window_blocks) block.cleared_this_frame = 0;
    setup_views(*polygon, *polygonizer);
    // A 0 means still to be cleared. Windows 0, 3 and 7 ask for it, yet window 0 is marked as
    // cleared all the same.
    const std::array<uint8_t, 8> cleared{1, 1, 1, 0, 1, 1, 1, 0};
    for (std::size_t window = 0; window < 8; ++window) {
        EXPECT_EQ(polygon->window_blocks[window].cleared_this_frame, cleared[window]) << window;
    }
}

TEST_F(FrameViewsTest, SelectingAWindowClearsItOnlyTheFirstTime) {
    quarter_screen(3);
    window_word(3, 0x02, 1);
    setup_views(*polygon, *polygonizer);
    recorder().clear_calls();

    select_window(*polygon, *polygonizer, 3);
    EXPECT_EQ(fill_count(), 1u);
    // The cleared window's viewport is drawn in by 2 pixels on each side: 160 + 2 = 162, 320 - 4 =
    // 316 and 240 - 4 = 236.
    EXPECT_EQ(recorder().state().viewport, (Viewport{162, 122, 316, 236, 0.001f, 0.126f}));
    select_window(*polygon, *polygonizer, 3);
    EXPECT_EQ(fill_count(), 1u);
    EXPECT_EQ(recorder().calls_of<ViewportSet>().size(), 4u);  // apply, clear's two, apply
}

TEST_F(FrameViewsTest, AWindowPastTheEightSelectsNothing) {
    setup_views(*polygon, *polygonizer);
    recorder().clear_calls();
    // Window 8 matters most: the views have a spare entry at that index, so a check against their
    // number alone would let it through.
    for (uint32_t window : {8u, 9u, 0xFFFFu}) select_window(*polygon, *polygonizer, window);
    EXPECT_TRUE(recorder().calls().empty());
}

TEST_F(FrameViewsTest, TheDefaultProjectionIsAppliedFullScreen) {
    quarter_screen(0);
    window_word(0, 0x76, 2);
    setup_views(*polygon, *polygonizer);
    recorder().clear_calls();
    set_default_projection(*polygonizer);

    const PolygonView& spare = polygonizer->views[8];
    // The spare view takes its view matrix and mirroring from window 0, but its viewport and
    // projection are its own.
    EXPECT_EQ(spare.view, polygonizer->views[0].view);
    EXPECT_TRUE(spare.mirrored);
    EXPECT_EQ(recorder().state().viewport, (Viewport{0, 0, 640, 480, 0.001f, 1}));
    EXPECT_EQ(transforms(TransformState::projection).back(),
              perspective_fov_matrix(std::bit_cast<float>(0x3F85F92Du), 0.75f, 0.1f, 4096.0f));
    // Window 0 is unrotated, so only the mirroring is left, a scale of -1 in x. It reverses the
    // winding of triangles, which is why the cull mode has to match.
    EXPECT_EQ(transforms(TransformState::view).back(), Matrix::scaling(-1, 1, 1));
    EXPECT_EQ(render_state(RenderState::cull_mode), static_cast<uint32_t>(CullMode::counter_clockwise));
}

}  // namespace
