/*
 * These tests draw small scenes through a GraphicsDevice backed by OpenGL and check the pixels and
 * depths read back, holding it to Direct3D's rules for pixel centres, culling, viewports, fog and
 * blending. The fixture makes one 640 by 480 context on a window, clears it and opens a scene, so
 * a test body can draw at once. Geometry takes two routes: screen vertices are already in pixels,
 * while lit vertices pass through the transforms and the viewport. Render states persist between
 * draws within a test, so the order of the steps matters. The last tests cover several contexts
 * side by side and requests that must be refused.
 */
#include "platform/gfx/gl_context.h"

#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

namespace {

// Colours are written as 0xAARRGGBB, the layout of QRgb, so what was drawn compares directly with
// what QImage::pixel returns.
constexpr uint32_t opaque_red = 0xFFFF0000;
constexpr uint32_t opaque_green = 0xFF00FF00;
constexpr uint32_t opaque_blue = 0xFF0000FF;
// A clear leaves alpha at 0 as well, which tells an untouched pixel from one painted opaque black.
constexpr QRgb cleared = 0x00000000;

// Holds a cleared context with an open scene. Tests that need other settings make a second context
// beside it.
class GlDeviceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be noticed here
        // before a context is made on a window that may not exist.
        if (IsSkipped()) return;
        context = GlContext::create(request(32, 32));
        ASSERT_NE(context, nullptr);
        device = context->device();
        ASSERT_NE(device, nullptr);
        // Gives each test known contents to start from: colour 0 and depth 1, which lets the first
        // draw at any nearer depth pass.
        ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
        ASSERT_TRUE(device->begin_scene());
    }

    // Only the bit depths vary; the size stays 640 by 480, which depth_at and many expected boxes
    // rely on.
    ContextRequest request(int color_bits, int depth_bits) const {
        return {ContextRequest::library_default, false, window.get(), color_bits, depth_bits, 640, 480, 60};
    }

    // Coordinates are screen pixels and z is the depth itself, so transforms do not matter. A
    // failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void fill(float x, float y, float width, float height, float z, uint32_t color) {
        ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_fan, screen_quad(x, y, width, height, z, color)));
    }

    // A quad over the whole of the viewport in clip space, at clip depth z.
    void fill_viewport(float z, uint32_t color, uint32_t specular = 0) {
        // The corners run clockwise on the screen from the top left, the winding that
        // CullMode::counter_clockwise keeps.
        const std::array<LitVertex, 4> quad{{
            {-1.0f, 1.0f, z, 0, color, specular, 0.0f, 0.0f},
            {1.0f, 1.0f, z, 0, color, specular, 0.0f, 0.0f},
            {1.0f, -1.0f, z, 0, color, specular, 0.0f, 0.0f},
            {-1.0f, -1.0f, z, 0, color, specular, 0.0f, 0.0f},
        }};
        ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_fan, quad));
    }

    // Rows count from the top and are 640 wide: (5, 5) is element 5 * 640 + 5 = 3205. Each call
    // reads the whole depth buffer back, and an index beyond it throws.
    float depth_at(int x, int y) {
        const std::vector<float> depth = context->read_depth();
        return depth.at(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x));
    }

    std::unique_ptr<GlContext> context;
    // Borrowed from context, which has to stay alive while this is used.
    GraphicsDevice* device = nullptr;
};

TEST_F(GlDeviceTest, ClearBlackensTheFrameAndPutsDepthAtOne) {
    // Something must be in both buffers first, or the clear would have nothing to prove.
    fill(0, 0, 640, 480, 0.5f, opaque_red);
    ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    EXPECT_EQ(coverage(context->read_frame(), cleared).count, 640 * 480);
    EXPECT_EQ(depth_at(320, 240), 1.0f);
    // Stencil is a kind of clear the context refuses instead of quietly ignoring.
    EXPECT_FALSE(context->clear(GraphicsContext::clear_stencil));
}

TEST_F(GlDeviceTest, ClearOfTheTargetAloneKeepsTheDepth) {
    fill(0, 0, 640, 480, 0.5f, opaque_red);
    ASSERT_TRUE(context->clear(GraphicsContext::clear_target));
    // An exact comparison is fine here because 0.5 has an exact binary form.
    EXPECT_EQ(depth_at(0, 0), 0.5f);
    EXPECT_EQ(context->read_frame().pixel(0, 0), cleared);
}

// The box includes its left and top and excludes its right and bottom: {10, 20, 15, 23} is 5 by 3
// pixels.
struct RectangleCase {
    float x, y, width, height;
    PixelBox pixels;
};

// Pixel centres sit on whole screen coordinates; an edge through a centre takes it on the left
// and top sides only.
constexpr RectangleCase rectangle_cases[] = {
    {10.0f, 20.0f, 5.0f, 3.0f, {10, 20, 15, 23}},
    {10.4f, 20.6f, 5.0f, 3.0f, {11, 21, 16, 24}},
    {10.6f, 20.4f, 4.6f, 2.6f, {11, 21, 16, 23}},
    {0.0f, 0.0f, 640.0f, 480.0f, {0, 0, 640, 480}},
};

// For the second case, x runs from 10.4 to 15.4, which holds the centres 11 to 15, so the box ends
// at 16. In the third, the bottom edge falls on centre 23, and a bottom edge does not take its
// centre, so row 22 is the last.
TEST_F(GlDeviceTest, ScreenRectangleCoversExactlyThePixelCentresInIt) {
    for (const RectangleCase& entry : rectangle_cases) {
        // Without this the previous rectangle would still be counted in the coverage.
        ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
        fill(entry.x, entry.y, entry.width, entry.height, 0.0f, opaque_red);
        const ColorCoverage red = coverage(context->read_frame(), opaque_red);
        const PixelBox& box = entry.pixels;
        EXPECT_EQ(red.box, box) << entry.x << ", " << entry.y;
        // The box alone would miss holes inside the rectangle; the count shows that it is filled.
        EXPECT_EQ(red.count, (box.right - box.left) * (box.bottom - box.top)) << entry.x << ", " << entry.y;
    }
}

// The line ends at x 640, one past the last column, so all 640 pixels of row 5 are expected. The
// box's bottom of 6 is exclusive, which makes it one row high.
TEST_F(GlDeviceTest, ScreenLineCoversItsRowFromTheFirstPixel) {
    const std::array<TransformedVertex, 2> line{screen_vertex(0, 5, 0, opaque_green),
                                                screen_vertex(640, 5, 0, opaque_green)};
    ASSERT_TRUE(device->draw_primitive(PrimitiveType::line_list, line));
    const ColorCoverage green = coverage(context->read_frame(), opaque_green);
    EXPECT_EQ(green.box, (PixelBox{0, 5, 640, 6}));
    EXPECT_EQ(green.count, 640);
}

// The mode names the winding that is removed, not the one that is kept.
struct CullCase {
    CullMode mode;
    bool clockwise_drawn;
    bool counter_clockwise_drawn;
};

constexpr CullCase cull_cases[] = {
    {CullMode::none, true, true},
    {CullMode::clockwise, false, true},
    {CullMode::counter_clockwise, true, false},
};

TEST_F(GlDeviceTest, CullingRemovesTheWindingOnTheScreenItNames) {
    // On the screen, y down: top-left, top-right, bottom-left runs clockwise.
    const std::array<TransformedVertex, 3> clockwise{screen_vertex(0, 0, 0, opaque_red),
                                                     screen_vertex(100, 0, 0, opaque_red),
                                                     screen_vertex(0, 100, 0, opaque_red)};
    // Down the left side first, then across to the right: the opposite turn to the red triangle,
    // placed apart from it so that neither can hide the other.
    const std::array<TransformedVertex, 3> counter_clockwise{screen_vertex(300, 0, 0, opaque_blue),
                                                             screen_vertex(300, 100, 0, opaque_blue),
                                                             screen_vertex(400, 0, 0, opaque_blue)};
    for (const CullCase& entry : cull_cases) {
        ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
        device->set_render_state(RenderState::cull_mode, entry.mode);
        ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_list, clockwise));
        ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_list, counter_clockwise));
        const QImage frame = context->read_frame();
        // Both probes lie 10 pixels in from the right-angled corner of their triangle, well inside
        // the slanted edge.
        EXPECT_EQ(frame.pixel(10, 10) == opaque_red, entry.clockwise_drawn) << static_cast<int>(entry.mode);
        EXPECT_EQ(frame.pixel(310, 10) == opaque_blue, entry.counter_clockwise_drawn) << static_cast<int>(entry.mode);
    }
}

TEST_F(GlDeviceTest, CullingAppliesToTransformedGeometryInScreenTerms) {
    // In clip space y points up, so (-1, 1), (1, 1), (-1, -1) is clockwise once on the screen.
    const std::array<LitVertex, 3> triangle{{
        {-1.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {1.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {-1.0f, -1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
    }};
    // The flip of y between clip space and the screen reverses the apparent winding, so a test
    // made on clip coordinates would remove the wrong side. Both modes are tried to show that the
    // triangle is kept exactly once.
    device->set_render_state(RenderState::cull_mode, CullMode::clockwise);
    ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_list, triangle));
    EXPECT_EQ(coverage(context->read_frame(), opaque_red).count, 0);
    device->set_render_state(RenderState::cull_mode, CullMode::counter_clockwise);
    ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_list, triangle));
    EXPECT_EQ(context->read_frame().pixel(10, 10), opaque_red);
}

TEST_F(GlDeviceTest, TransformedGeometryFillsExactlyTheViewport) {
    ASSERT_TRUE(device->set_viewport({100, 50, 200, 100, 0.0f, 1.0f}));
    fill_viewport(0.5f, opaque_red);
    const ColorCoverage red = coverage(context->read_frame(), opaque_red);
    // The quad spans -1 to 1 on both axes, so its edges are the viewport's: 100 + 200 = 300 and 50
    // + 100 = 150.
    EXPECT_EQ(red.box, (PixelBox{100, 50, 300, 150}));
    EXPECT_EQ(red.count, 200 * 100);
}

TEST_F(GlDeviceTest, ViewportCentreIsAPixelEdgeAsInDirect3D) {
    // Clip x from -1 to 0 is screen x 100 to 200 of a 200-wide viewport at 100: pixels 100..199.
    ASSERT_TRUE(device->set_viewport({100, 0, 200, 100, 0.0f, 1.0f}));
    const std::array<LitVertex, 4> left_half{{
        {-1.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {-1.0f, 0.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
    }};
    ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_fan, left_half));
    // Vertically, clip y from 1 to 0 is the upper half of 100 rows, hence 0 to 50.
    EXPECT_EQ(coverage(context->read_frame(), opaque_red).box, (PixelBox{100, 0, 200, 50}));
}

TEST_F(GlDeviceTest, TransformedPixelCentresSitOnWholeScreenCoordinates) {
    // Clip x -1 to -0.896 of a 200-wide viewport at 100 is screen x 100 to 110.4: centres 100..110.
    ASSERT_TRUE(device->set_viewport({100, 0, 200, 100, 0.0f, 1.0f}));
    // 10.4 pixels out of 200, on a clip range 2 wide: -1 + 0.104 = -0.896.
    const float right = -1.0f + 2.0f * 10.4f / 200.0f;
    const std::array<LitVertex, 4> strip{{
        {-1.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {right, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {right, -1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {-1.0f, -1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
    }};
    ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_fan, strip));
    // Column 110 is in, since its centre 110 lies left of 110.4. With centres at half coordinates
    // the strip would end at column 109.
    EXPECT_EQ(coverage(context->read_frame(), opaque_red).box, (PixelBox{100, 0, 111, 100}));
}

TEST_F(GlDeviceTest, ViewportMapsClipDepthOntoItsRange) {
    ASSERT_TRUE(device->set_viewport({0, 0, 640, 480, 0.25f, 0.375f}));
    fill_viewport(0.5f, opaque_red);
    // Depth is min + z * (max - min): 0.25 + 0.5 * 0.125 = 0.3125. Each of these values is exact
    // in binary, so no tolerance is needed.
    EXPECT_EQ(depth_at(320, 240), 0.3125f);
}

TEST_F(GlDeviceTest, ViewportWithMinAndMaxZeroDrawsAtDepthZero) {
    const Viewport front{0, 0, 640, 480, 0.0f, 0.0f};
    ASSERT_TRUE(device->set_viewport(front));
    EXPECT_EQ(device->get_viewport(), front);
    fill_viewport(0.9f, opaque_red);
    // With an empty depth range, each clip depth lands on its single value: 0.9 becomes 0.
    EXPECT_EQ(depth_at(320, 240), 0.0f);
    // Less-equal lets geometry at depth 0 over it.
    fill_viewport(0.1f, opaque_green);
    EXPECT_EQ(context->read_frame().pixel(320, 240), opaque_green);
}

TEST_F(GlDeviceTest, DepthsTwoToTheMinusTwentyFourApartAreToldApart) {
    // Strictly less, so a fill whose depth merged with the last one would be rejected and show the
    // old colour.
    device->set_render_state(RenderState::z_function, CompareFunction::less);
    const float base = 0.25f;
    // Two to the minus 24. Floats just below 0.25 lie closer together than this, so each multiple
    // subtracted from base stays exact.
    const float step = std::ldexp(1.0f, -24);
    // Each fill is one step nearer than the last, so each passes the less test.
    for (int k = 0; k < 8; ++k) {
        const float depth = base - static_cast<float>(k) * step;
        // Minimum and maximum are equal, so the viewport alone sets the depth and the quad's own z
        // of 0.5 has no effect.
        ASSERT_TRUE(device->set_viewport({0, 0, 640, 480, depth, depth}));
        // Alternating colours make a fill that failed visible; with one colour the check would
        // pass regardless.
        fill_viewport(0.5f, k % 2 == 0 ? opaque_red : opaque_green);
        EXPECT_EQ(context->read_frame().pixel(5, 5), k % 2 == 0 ? opaque_red : opaque_green) << k;
    }
    // One step farther again does not pass.
    ASSERT_TRUE(device->set_viewport({0, 0, 640, 480, base - 6 * step, base - 6 * step}));
    // The last fill was red or green by parity: k = 7 gave green at base - 7 steps. This one lies
    // at base - 6 steps, so the green must stay.
    fill_viewport(0.5f, opaque_blue);
    EXPECT_EQ(context->read_frame().pixel(5, 5), opaque_green);
}

TEST_F(GlDeviceTest, DepthTestAndWritesFollowTheirStates) {
    // The steps below build on one another: the depth of 0.5 laid down here is what the following
    // fills are compared with.
    fill(0, 0, 640, 480, 0.5f, opaque_red);
    // Farther: hidden by less-equal.
    fill(0, 0, 100, 100, 0.6f, opaque_green);
    EXPECT_EQ(context->read_frame().pixel(5, 5), opaque_red);
    // Equal: passes less-equal.
    fill(0, 0, 100, 100, 0.5f, opaque_green);
    EXPECT_EQ(context->read_frame().pixel(5, 5), opaque_green);
    // Without writes the depth stays.
    device->set_render_state(RenderState::z_write_enable, false);
    fill(0, 0, 100, 100, 0.25f, opaque_blue);
    EXPECT_EQ(context->read_frame().pixel(5, 5), opaque_blue);
    // The blue was drawn at 0.25, but the stored depth is still that of the earlier fills.
    EXPECT_EQ(depth_at(5, 5), 0.5f);
    // Without the test anything draws.
    device->set_render_state(RenderState::z_enable, false);
    fill(0, 0, 100, 100, 0.9f, opaque_red);
    EXPECT_EQ(context->read_frame().pixel(5, 5), opaque_red);
}

TEST_F(GlDeviceTest, RefusedViewportKeepsTheOldOne) {
    const Viewport inside{10, 10, 100, 100, 0.0f, 1.0f};
    ASSERT_TRUE(device->set_viewport(inside));
    // The right edge would be 600 + 100 = 700, beyond the 640 columns of the frame.
    EXPECT_FALSE(device->set_viewport({600, 0, 100, 100, 0.0f, 1.0f}));
    EXPECT_EQ(device->get_viewport(), inside);
}

TEST_F(GlDeviceTest, UnboundTextureGivesOpaqueAlpha) {
    fill(0, 0, 640, 480, 0.5f, opaque_red);
    device->set_render_state(RenderState::alpha_blend_enable, true);
    device->set_render_state(RenderState::source_blend, BlendFactor::source_alpha);
    device->set_render_state(RenderState::destination_blend, BlendFactor::inverse_source_alpha);
    device->set_render_state(RenderState::z_enable, false);
    // Diffuse alpha 0, as the model vertices carry: alpha comes from the texture stage alone.
    fill_viewport(0.5f, 0x0000FF00);
    // If the diffuse alpha of 0 were used, the blend would keep the red. Opaque alpha gives green
    // * 1 + red * 0.
    EXPECT_EQ(context->read_frame().pixel(320, 240), opaque_green);
}

TEST_F(GlDeviceTest, BlendingMultipliesByTheDestinationColour) {
    fill(0, 0, 640, 480, 0.5f, 0xFFFFFFFF);
    device->set_render_state(RenderState::alpha_blend_enable, true);
    device->set_render_state(RenderState::source_blend, BlendFactor::destination_color);
    device->set_render_state(RenderState::destination_blend, BlendFactor::zero);
    device->set_render_state(RenderState::z_enable, false);
    fill(0, 0, 640, 480, 0.0f, 0xFF7F3F00);
    // The destination is white, so the product is the source colour unchanged, and the zero factor
    // adds nothing of the old frame.
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFF7F3F00);
}

TEST_F(GlDeviceTest, SpecularIsAddedOnlyWhenEnabled) {
    fill_viewport(0.5f, 0x00404040, 0x00202020);
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFF404040);
    device->set_render_state(RenderState::specular_enable, true);
    fill_viewport(0.5f, 0x00404040, 0x00202020);
    // Each channel is 0x40 + 0x20 = 0x60. The redraw at the same depth passes the less-equal test.
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFF606060);
    // The sum saturates.
    fill_viewport(0.5f, 0x00F0F0F0, 0x00202020);
    // 0xF0 + 0x20 is 0x110, which must stop at 0xFF instead of wrapping to 0x10.
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFFFFFFFF);
}

// Vectors are rows multiplied from the left, so a translation sits in the last row.
Matrix translation_z(float z) {
    Matrix result = Matrix::identity();
    result.m[3][2] = z;
    return result;
}

// The largest difference of any colour channel, with alpha left out. It gives blended results room
// for rounding, as half of 255 may come out as 127 or 128.
int channel_distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST_F(GlDeviceTest, LinearVertexFogFollowsEyeDepth) {
    // World and view each move the quad back; at eye depth 50 of a fog from 0 to 100 the colour
    // is halfway to the fog colour.
    device->set_transform(TransformState::world, translation_z(30.0f));
    // The two moves add up to an eye depth of 30 + 20 = 50, so fog that used only one of the
    // transforms would give another colour.
    device->set_transform(TransformState::view, translation_z(20.0f));
    Matrix projection = Matrix::identity();
    // Scales the eye depth of 50 to a clip depth of 0.5; unscaled, it would lie beyond the far
    // plane and be clipped away.
    projection.m[2][2] = 0.01f;
    device->set_transform(TransformState::projection, projection);
    device->set_render_state(RenderState::fog_enable, true);
    device->set_render_state(RenderState::fog_vertex_mode, FogMode::linear);
    device->set_render_state(RenderState::fog_color, 0x00FF0000u);
    // Fog distances are floats passed through an integer state, so float_state hands over their
    // bit pattern.
    device->set_render_state(RenderState::fog_start, float_state(0.0f));
    device->set_render_state(RenderState::fog_end, float_state(100.0f));
    fill_viewport(0.0f, 0x00FFFFFF);
    // The share of the object's colour is (100 - 50) / (100 - 0) = 0.5, so white over red fog has
    // green and blue near 128.
    EXPECT_LE(channel_distance(context->read_frame().pixel(320, 240), qRgb(255, 128, 128)), 1);

    // Past the end: all fog; before the start: none.
    device->set_render_state(RenderState::fog_end, float_state(40.0f));
    fill_viewport(0.0f, 0x00FFFFFF);
    // (40 - 50) / 40 is negative and has to be held at 0, which leaves pure fog.
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFFFF0000);
    device->set_render_state(RenderState::fog_start, float_state(60.0f));
    device->set_render_state(RenderState::fog_end, float_state(100.0f));
    fill_viewport(0.0f, 0x0000FF00);
    // (100 - 50) / (100 - 60) = 1.25 has to be held at 1, which leaves the object's own colour.
    EXPECT_EQ(context->read_frame().pixel(320, 240), opaque_green);
}

TEST_F(GlDeviceTest, TheWorldTransformActsBeforeTheView) {
    // A quarter turn about z, then a step right: the quad x 0..0.5, y -0.25..0.25 ends at x
    // 0.25..0.75, y 0..0.5. In the other order it would end at x -0.25..0.25, y 0.5..1.
    device->set_transform(TransformState::world, Matrix::rotation_z(std::numbers::pi_v<float> / 2));
    device->set_transform(TransformState::view, Matrix::translation(0.5f, 0.0f, 0.0f));
    // Keeps winding out of this test, which is about position alone.
    device->set_render_state(RenderState::cull_mode, CullMode::none);
    const std::array<LitVertex, 4> quad{{
        {0.0f, 0.25f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {0.5f, 0.25f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {0.5f, -0.25f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {0.0f, -0.25f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
    }};
    ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_fan, quad));
    const ColorCoverage red = coverage(context->read_frame(), opaque_red);
    // Clip x 0.25 and 0.75 map to (0.25 + 1) / 2 * 640 = 400 and 560. Clip y 0.5 and 0 map to (1 -
    // 0.5) / 2 * 480 = 120 and 240.
    EXPECT_EQ(red.box, (PixelBox{400, 120, 560, 240}));
    EXPECT_EQ(red.count, 160 * 120);
}

TEST_F(GlDeviceTest, FogEndAtTheLargestFloatLeavesColoursAlone) {
    device->set_render_state(RenderState::fog_enable, true);
    device->set_render_state(RenderState::fog_vertex_mode, FogMode::linear);
    device->set_render_state(RenderState::fog_color, 0x00FF0000u);
    device->set_render_state(RenderState::fog_start, float_state(-100.0f));
    // The bit pattern of the largest finite float. Adding 100 to it changes nothing at this size,
    // so the fog factor comes to 1. Its reciprocal is a denormal, which a GPU may flush to zero,
    // and a factor built from that would turn the quad to fog.
    device->set_render_state(RenderState::fog_end, 0x7F7FFFFFu);
    fill_viewport(0.5f, 0x0000FF00);
    EXPECT_EQ(context->read_frame().pixel(320, 240), opaque_green);
}

TEST_F(GlDeviceTest, ScreenVerticesTakeFogFromSpecularAlpha) {
    device->set_render_state(RenderState::fog_enable, true);
    device->set_render_state(RenderState::fog_color, 0x000000FFu);
    // The top byte of the specular colour is the share of the vertex colour: 0x80 of 0xFF is about
    // 0.502. White over blue fog then has red and green near 128 and full blue.
    const uint32_t half = 0x80000000u;
    ASSERT_TRUE(device->draw_primitive(
        PrimitiveType::triangle_fan,
        std::array<TransformedVertex, 4>{screen_vertex(0, 0, 0, 0xFFFFFFFF, half), screen_vertex(64, 0, 0, 0xFFFFFFFF, half),
                                         screen_vertex(64, 64, 0, 0xFFFFFFFF, half),
                                         screen_vertex(0, 64, 0, 0xFFFFFFFF, half)}));
    EXPECT_LE(channel_distance(context->read_frame().pixel(32, 32), qRgb(128, 128, 255)), 1);
}

TEST_F(GlDeviceTest, IndexedDrawsUseTheIndicesAndRefuseStrayOnes) {
    const std::array<LitVertex, 4> corners{{
        {-1.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {1.0f, 1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {1.0f, -1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
        {-1.0f, -1.0f, 0.5f, 0, opaque_red, 0, 0.0f, 0.0f},
    }};
    // Index 4 is one past the four corners. The whole draw is refused, not just the stray vertex.
    EXPECT_FALSE(device->draw_indexed_primitive(PrimitiveType::triangle_list, corners,
                                                std::array<uint16_t, 3>{0, 1, 4}));
    EXPECT_EQ(coverage(context->read_frame(), opaque_red).count, 0);
    // The upper-left triangle only.
    ASSERT_TRUE(device->draw_indexed_primitive(PrimitiveType::triangle_list, corners,
                                               std::array<uint16_t, 3>{0, 1, 3}));
    const QImage frame = context->read_frame();
    EXPECT_EQ(frame.pixel(10, 10), opaque_red);
    // Inside the quad but on the far side of the diagonal from corner 1 to corner 3, so it shows
    // that the given indices were used and not all four corners.
    EXPECT_EQ(frame.pixel(630, 470), cleared);
}

// Clip-space corners of the left (x -1..0) or right (0..1) half of the viewport.
std::array<LitVertex, 4> half_corners(bool right, uint32_t color) {
    // Each half is one clip unit wide, and the two share the edge at x 0 without overlapping.
    const float left_x = right ? 0.0f : -1.0f;
    const float right_x = left_x + 1.0f;
    return {{{left_x, 1.0f, 0.5f, 0, color, 0, 0.0f, 0.0f},
             {right_x, 1.0f, 0.5f, 0, color, 0, 0.0f, 0.0f},
             {right_x, -1.0f, 0.5f, 0, color, 0, 0.0f, 0.0f},
             {left_x, -1.0f, 0.5f, 0, color, 0, 0.0f, 0.0f}}};
}

TEST_F(GlDeviceTest, MeshRangesDrawTheSamePixelsAsTheirVerticesAndIndicesWould) {
    // Range 0: the left half, two triangles. Range 1: the upper-left triangle of the right half,
    // its indices counting from its own first vertex.
    const auto left = half_corners(false, opaque_red);
    const auto right = half_corners(true, opaque_green);
    // The left half takes vertices 0 to 3 and the right half 4 to 7.
    std::vector<LitVertex> vertices(left.begin(), left.end());
    vertices.insert(vertices.end(), right.begin(), right.end());
    const std::vector<uint16_t> indices{0, 1, 2, 2, 3, 0, 0, 1, 3};
    // Each range gives its first vertex and vertex count, then its first index and index count. In
    // range 1, index 0 therefore means vertex 4, and its indices are the last three of the nine.
    const std::vector<MeshRange> ranges{{0, 4, 0, 6}, {4, 4, 6, 3}};
    auto mesh = device->create_mesh(vertices, indices, ranges);
    ASSERT_NE(mesh, nullptr);

    // The same geometry without the mesh gives the reference picture; each half passes its own
    // vertices and its own part of the indices.
    ASSERT_TRUE(device->draw_indexed_primitive(PrimitiveType::triangle_list, left,
                                               std::span<const uint16_t>(indices).first(6)));
    ASSERT_TRUE(device->draw_indexed_primitive(PrimitiveType::triangle_list, right,
                                               std::span<const uint16_t>(indices).subspan(6)));
    const QImage drawn_directly = context->read_frame();
    // Without a clear, the mesh picture could match simply because the direct one was still there.
    ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    ASSERT_TRUE(device->draw_mesh(PrimitiveType::triangle_list, *mesh, 0));
    ASSERT_TRUE(device->draw_mesh(PrimitiveType::triangle_list, *mesh, 1));
    const QImage from_mesh = context->read_frame();
    EXPECT_EQ(from_mesh, drawn_directly);
    EXPECT_EQ(coverage(from_mesh, opaque_red).count, 320 * 480);
    EXPECT_EQ(from_mesh.pixel(330, 10), opaque_green);
    // The lower right of the right half belongs to no triangle. Had range 1 run on past its three
    // indices or used other vertices, this could be painted.
    EXPECT_EQ(from_mesh.pixel(630, 470), cleared);

    // New vertices for range 0 show at its next draw.
    ASSERT_TRUE(mesh->write_vertices(0, half_corners(false, opaque_blue)));
    ASSERT_TRUE(device->draw_mesh(PrimitiveType::triangle_list, *mesh, 0));
    // The blue lies at the same depth as the red and replaces it under less-equal, so the full
    // count shows that all four vertices were rewritten.
    EXPECT_EQ(coverage(context->read_frame(), opaque_blue).count, 320 * 480);
}

TEST_F(GlDeviceTest, MeshesItCannotDrawAreRefused) {
    const auto corners = half_corners(false, opaque_red);
    const std::vector<uint16_t> indices{0, 1, 2};
    // The range has two vertices but its indices reach 2, so it is turned down when the mesh is
    // created, before any draw.
    EXPECT_EQ(device->create_mesh(corners, indices, std::vector<MeshRange>{{0, 2, 0, 3}}), nullptr);
    auto mesh = device->create_mesh(corners, indices, std::vector<MeshRange>{{0, 4, 0, 3}});
    ASSERT_NE(mesh, nullptr);
    // The mesh has only range 0.
    EXPECT_FALSE(device->draw_mesh(PrimitiveType::triangle_list, *mesh, 1));
    // Five vertices do not fit a range of four.
    EXPECT_FALSE(mesh->write_vertices(0, std::array<LitVertex, 5>{}));

    // Declared before the context that draws on it, so that it is destroyed after it.
    QWindow other_window;
    other_window.resize(64, 64);
    auto other = GlContext::create({ContextRequest::library_default, false, &other_window, 32, 32, 64, 64, 60});
    ASSERT_NE(other, nullptr);
    auto foreign = other->device()->create_mesh(corners, indices, std::vector<MeshRange>{{0, 4, 0, 3}});
    ASSERT_NE(foreign, nullptr);
    // A mesh belongs to the context that made it, even when another device has identical vertices
    // and settings.
    EXPECT_FALSE(device->draw_mesh(PrimitiveType::triangle_list, *foreign, 0));
    // A mesh of a context that is gone is lost with it.
    other.reset();
    EXPECT_FALSE(foreign->write_vertices(0, corners));
    // None of the refused calls may have drawn anything, and the first context still reads back
    // after the second is gone.
    EXPECT_EQ(coverage(context->read_frame(), opaque_red).count, 0);
}

TEST_F(GlDeviceTest, StatesChangedBehindItsBackAreSetAgainAtTheNextDraw) {
    // One texel is enough to colour a whole quad, and white vertices leave the texel's colour as
    // it is.
    auto texel_texture = [this](uint32_t argb) {
        auto texture = device->create_texture(1, 1, TextureFormat::a8r8g8b8, false);
        LockedSurface surface;
        EXPECT_TRUE(texture->lock(surface));
        std::memcpy(surface.bits, &argb, sizeof argb);
        EXPECT_TRUE(texture->unlock());
        return texture;
    };
    auto red = texel_texture(opaque_red);
    auto green = texel_texture(opaque_green);
    // The device is given a plain pointer, so the texture has to outlive the draws below.
    ASSERT_TRUE(device->set_texture(0, red.get()));
    fill(0, 0, 100, 100, 0.5f, 0xFFFFFFFF);
    // Filling the other texture binds it in OpenGL; the device's texture is still the red one.
    LockedSurface surface;
    ASSERT_TRUE(green->lock(surface));
    ASSERT_TRUE(green->unlock());
    fill(100, 0, 100, 100, 0.5f, 0xFFFFFFFF);
    QImage frame = context->read_frame();
    // The two quads lie side by side, so one red box 200 wide means that both used the red
    // texture. A green right half would mean the device trusted a binding that had changed.
    EXPECT_EQ(coverage(frame, opaque_red).box, (PixelBox{0, 0, 200, 100}));

    // Clearing the frame turns the scissor test off; the next draw keeps to its viewport again.
    ASSERT_TRUE(device->set_viewport({300, 200, 50, 40, 0.0f, 1.0f}));
    fill(300, 200, 50, 40, 0.5f, 0xFFFFFFFF);
    ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    // The quad covers the whole frame, so only the viewport's limits can hold it to 50 by 40
    // pixels.
    fill(0, 0, 640, 480, 0.5f, 0xFFFFFFFF);
    frame = context->read_frame();
    EXPECT_EQ(coverage(frame, opaque_red).box, (PixelBox{300, 200, 350, 240}));
    EXPECT_EQ(coverage(frame, opaque_red).count, 50 * 40);
}

TEST_F(GlDeviceTest, ScenesPairUp) {
    // SetUp has already opened a scene, so a second begin must fail. After the matching end,
    // another end has nothing to close.
    EXPECT_FALSE(device->begin_scene());
    EXPECT_TRUE(device->end_scene());
    EXPECT_FALSE(device->end_scene());
}

TEST_F(GlDeviceTest, ReportsTheSoftwareDeviceOnASoftwareRenderer) {
    // glGetString answers for the current OpenGL context, which the work done in SetUp has left
    // current.
    const auto* renderer = reinterpret_cast<const char*>(QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    DeviceCaps caps;
    ASSERT_TRUE(device->get_caps(caps));
    EXPECT_EQ(caps.device_type, device_type_of_renderer(renderer));
    // The check above relies on the same kind of mapping as the device might; this one pins the
    // answer for Mesa's CPU renderer, whatever that mapping says.
    if (std::string_view(renderer).find("llvmpipe") != std::string_view::npos) {
        EXPECT_EQ(caps.device_type, DeviceType::software);
    }
}

TEST_F(GlDeviceTest, EachContextDrawsIntoItsOwnFrame) {
    QWindow other_window;
    other_window.resize(640, 480);
    ContextRequest other_request = request(32, 32);
    other_request.window = &other_window;
    auto other = GlContext::create(other_request);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    // The draws alternate between the contexts with no explicit switch, so each device has to make
    // its own context current first.
    fill(0, 0, 640, 480, 0.5f, opaque_red);
    ASSERT_TRUE(other->device()->draw_primitive(PrimitiveType::triangle_fan, screen_quad(0, 0, 640, 480, 0.5f, opaque_blue)));
    fill(0, 0, 10, 10, 0.5f, opaque_green);
    // Reads alternate as well. The green corner came after the other context's blue fill, so it
    // shows that drawing returned to the first frame.
    EXPECT_EQ(context->read_frame().pixel(320, 240), opaque_red);
    EXPECT_EQ(context->read_frame().pixel(5, 5), opaque_green);
    EXPECT_EQ(other->read_frame().pixel(5, 5), opaque_blue);
}

TEST_F(GlDeviceTest, SixteenBitColourAndTwentyFourBitDepthAreOffered) {
    auto other = GlContext::create(request(16, 24));
    // A driver may lack this colour format, which is no failure of the code under test.
    if (other == nullptr) GTEST_SKIP() << "this driver cannot draw into 16-bit colour";
    ASSERT_TRUE(other->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    ASSERT_TRUE(other->device()->draw_primitive(PrimitiveType::triangle_fan, screen_quad(0, 0, 8, 8, 0.5f, opaque_red)));
    // Full red is the top value of a channel at any width, so it expands back to 0xFF without
    // rounding.
    EXPECT_EQ(other->read_frame().pixel(4, 4), 0xFFFF0000);
}

// The values that vary between requests, with a name for the failure message.
struct RefusedCase {
    const char* what;
    int device_index;
    int color_bits;
    int depth_bits;
    int width;
    int height;
};

// Each row has one value that cannot be met, so a context made by mistake points to the check that
// let it through. The last asks for a width of 1 << 20 = 1048576 pixels.
constexpr RefusedCase refused_cases[] = {
    {"device 1", 1, 32, 32, 640, 480},
    {"8-bit colour", -1, 8, 32, 640, 480},
    {"12-bit depth", -1, 32, 12, 640, 480},
    {"no width", -1, 32, 32, 0, 480},
    {"negative height", -1, 32, 32, 640, -1},
    {"larger than any renderbuffer", -1, 32, 32, 1 << 20, 480},
};

TEST_F(GlDeviceTest, RequestsItCannotMeetMakeNoContext) {
    for (const RefusedCase& entry : refused_cases) {
        ContextRequest refused{entry.device_index, false, window.get(), entry.color_bits, entry.depth_bits,
                               entry.width, entry.height, 60};
        EXPECT_EQ(GlContext::create(refused), nullptr) << entry.what;
    }
    // Otherwise the request the fixture itself succeeds with, so the missing window alone must
    // cause the refusal.
    ContextRequest no_window = request(32, 32);
    no_window.window = nullptr;
    EXPECT_EQ(GlContext::create(no_window), nullptr);
}

TEST_F(GlDeviceTest, LibraryDefaultsMakeAContext) {
    // Here library_default stands in for both bit depths, leaving their choice to the library.
    EXPECT_NE(GlContext::create(request(ContextRequest::library_default, ContextRequest::library_default)), nullptr);
}

}  // namespace
