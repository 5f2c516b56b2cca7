/*
 * Drives a display object against a real window and OpenGL context and judges its drawing by the
 * colours and depths read back. The fixture's graphics system notes the context it hands out, and
 * frame() reads from that one, so after a shutdown and a new init the reads follow the new
 * context. SetUp leaves colour and depth cleared, and the fade and interlace tests draw a known
 * picture before they apply the effect. The last test draws a small 3D scene and saves it as an
 * image.
 */
#include "video/display_context.h"

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_graphics_system.h"
#include "platform/gfx/graphics_device.h"
#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"

#include <QDir>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// OpenGL contexts as the program makes them, kept at hand so that tests can read the frame back.
class GlSystemForTests : public GraphicsSystem {
public:
    bool initialize() override { return library.initialize(); }
    void uninitialize() override { library.uninitialize(); }
    std::unique_ptr<GraphicsContext> create_context(const ContextRequest& request) override {
        auto context = GlContext::create(request);
        // Taken before the return moves ownership to the caller. The pointer is only borrowed: it
        // is null if creation failed, and must not be used once the owner has destroyed the
        // context.
        last_context = context.get();
        return context;
    }

    GlContext* last_context = nullptr;

private:
    GlGraphicsSystem library;
};

class DisplayContextWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // as well before it uses the window.
        if (IsSkipped()) return;
        // The height comes before the width: 480 and 640 here give the 640 by 480 frame checked
        // below.
        ASSERT_TRUE(display.init(480, 640, window.get(), -1, false, 32, 32, 60));
        ASSERT_TRUE(system.last_context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    }

    QImage frame() { return system.last_context->read_frame(); }

    // A known frame: white on the left, magenta on the right.
    void draw_known_frame() {
        display.fill_rect(1.0f, 1.0f, 1.0f, 0, 0, 320, 480, 0.5f);
        display.fill_rect(1.0f, 0.0f, 1.0f, 320, 0, 320, 480, 0.5f);
    }

    GlSystemForTests system;
    DisplayContext display{system};
};

TEST_F(DisplayContextWindowTest, IsReadyWithTheFrameSize) {
    EXPECT_TRUE(display.ready);
    EXPECT_EQ(display.width, 640);
    EXPECT_EQ(display.height, 480);
    EXPECT_EQ(display.window, window.get());
    EXPECT_EQ(frame().size(), QSize(640, 480));
}

TEST_F(DisplayContextWindowTest, HalfFadeHalvesEveryChannel) {
    draw_known_frame();
    display.fade(0.5f, 0.5f, 0.5f);
    const QImage faded = frame();
    // Half of 255 is 127.5, which is expected to come out as 127 (0x7F). The box's right and
    // bottom edges are exclusive.
    EXPECT_EQ(coverage(faded, 0xFF7F7F7F).box, (PixelBox{0, 0, 320, 480}));
    EXPECT_EQ(coverage(faded, 0xFF7F007F).box, (PixelBox{320, 0, 640, 480}));
    // A box alone would still match with holes in it; the two counts adding up to the whole frame
    // rule that out.
    EXPECT_EQ(coverage(faded, 0xFF7F7F7F).count + coverage(faded, 0xFF7F007F).count, 640 * 480);
}

TEST_F(DisplayContextWindowTest, FullFadeChangesNothing) {
    draw_known_frame();
    // Channel values between zero and full are added because a rounding error in the fade would
    // not show on pure white and magenta. The depth of 0.25 puts the patch in front of the 0.5
    // fills.
    display.fill_rect(0.25f, 0.5f, 0.75f, 100, 100, 50, 50, 0.25f);
    const QImage before = frame();
    display.fade(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(frame(), before);
}

TEST_F(DisplayContextWindowTest, FakeInterlaceDarkensExactlyEveryOtherRow) {
    for (bool odd : {true, false}) {
        // Each turn starts from a cleared frame and from set blend and depth states, so the second
        // one does not depend on what the first left behind.
        ASSERT_TRUE(system.last_context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
        display.device->set_render_state(RenderState::alpha_blend_enable, false);
        display.device->set_render_state(RenderState::z_enable, true);
        display.fill_rect(1.0f, 1.0f, 1.0f, 0, 0, 640, 480, 0.5f);
        display.fake_interlace(128, odd);
        const QImage result = frame();
        for (int y = 0; y < 480; ++y) {
            // With odd true, rows 1, 3, 5 and so on are darkened; with odd false, rows 0, 2, 4. A
            // level of 128 takes white from 255 to 128 (0x80).
            const bool darkened = (y % 2 == 1) == odd;
            const QRgb expected = darkened ? 0xFF808080 : 0xFFFFFFFF;
            EXPECT_EQ(coverage(result.copy(0, y, 640, 1), expected).count, 640) << "row " << y << " odd " << odd;
        }
    }
}

TEST_F(DisplayContextWindowTest, FillRectFillsExactlyItsRectangleAtItsDepth) {
    display.fill_rect(1.0f, 0.0f, 0.0f, 100, 50, 40, 30, 0.25f);
    const ColorCoverage red = coverage(frame(), 0xFFFF0000);
    EXPECT_EQ(red.box, (PixelBox{100, 50, 140, 80}));
    EXPECT_EQ(red.count, 40 * 30);
    const std::vector<float> depth = system.last_context->read_depth();
    int at_rect_depth = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const float value = depth[static_cast<std::size_t>(y * 640 + x)];
            const bool inside = x >= 100 && x < 140 && y >= 50 && y < 80;
            // Outside the rectangle the depth must still be the cleared 1.0, so a fill that spills
            // over in depth alone is caught too.
            EXPECT_EQ(value, inside ? 0.25f : 1.0f) << x << ", " << y;
            at_rect_depth += value == 0.25f;
            // Stops at the first wrong pixel, as a misplaced rectangle could otherwise report
            // thousands of failures.
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_EQ(at_rect_depth, 40 * 30);
}

TEST_F(DisplayContextWindowTest, ShutdownLeavesItNotReadyAndInitMakesItAgain) {
    display.shutdown();
    EXPECT_FALSE(display.ready);
    EXPECT_EQ(display.device, nullptr);
    ASSERT_TRUE(display.init(480, 640, window.get(), -1, true, 32, 32, 60));
    EXPECT_TRUE(display.ready);
    EXPECT_TRUE(display.fullscreen);
    // The new context has not been through SetUp's clear, so it needs its own before anything is
    // drawn and read back.
    ASSERT_TRUE(system.last_context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    display.fill_rect(0.0f, 1.0f, 0.0f, 0, 0, 8, 8, 0.5f);
    EXPECT_EQ(frame().pixel(4, 4), 0xFF00FF00);
}

TEST_F(DisplayContextWindowTest, NamesASoftwareRendererTheSoftwareDevice) {
    // Queried while the context from SetUp is still current; after the shutdown below there would
    // be no context to ask.
    const auto* renderer =
        reinterpret_cast<const char*>(QOpenGLContext::currentContext()->functions()->glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    if (device_type_of_renderer(renderer) != DeviceType::software) GTEST_SKIP() << "hardware renderer: " << renderer;
    // SetUp's init ran without a capture, so the display is brought up a second time to see what
    // it prints.
    display.shutdown();
    testing::internal::CaptureStderr();
    const bool ready = display.init(480, 640, window.get(), -1, false, 32, 32, 60);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HEL Device?!\n");
    EXPECT_TRUE(ready);
    EXPECT_FALSE(display.hardware);
    EXPECT_FALSE(display.tnl);
}

TEST_F(DisplayContextWindowTest, RequestTheDriverCannotMeetIsRetriedWithDefaults) {
    display.shutdown();
    testing::internal::CaptureStderr();
    // No frame has 8-bit colour.
    const bool ready = display.init(480, 640, window.get(), -1, false, 8, 32, 60);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ready);
    // Searched for rather than compared whole, since a software renderer makes init print its own
    // message as well.
    EXPECT_NE(output.find("D3D Initialize failed. retry.\n"), std::string::npos) << output;
}

// Leaves a picture of the window in the build folder for a person to look at.
TEST_F(DisplayContextWindowTest, ScreenshotOfTheWindow) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    GraphicsDevice& device = *display.device;

    // Four views cleared to their colours, as the view clears do, then a fogged pyramid.
    display.fill_rect(0.1f, 0.2f, 0.5f, 0, 0, 320, 240, 1.0f);
    display.fill_rect(0.5f, 0.2f, 0.1f, 320, 0, 320, 240, 1.0f);
    display.fill_rect(0.1f, 0.5f, 0.2f, 0, 240, 320, 240, 1.0f);
    display.fill_rect(0.4f, 0.4f, 0.4f, 320, 240, 320, 240, 1.0f);
    Matrix projection{};
    projection.m[0][0] = 0.75f;  // perspective, fov 90 degrees, aspect 4:3, near 0.2, far 5000
    projection.m[1][1] = 1.0f;
    // With the term in m[3][2] this maps depth 0.2 to 0 and depth 5000 to 1 after the division by
    // w, which m[2][3] sets to the view depth.
    projection.m[2][2] = 5000.0f / (5000.0f - 0.2f);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -0.2f * projection.m[2][2];
    // Turned about y and tipped, then moved away from the viewer.
    Matrix turn = Matrix::identity();
    turn.m[0][0] = turn.m[2][2] = std::cos(0.6f);
    turn.m[0][2] = -std::sin(0.6f);
    turn.m[2][0] = std::sin(0.6f);
    Matrix tip = Matrix::identity();
    tip.m[1][1] = tip.m[2][2] = std::cos(-0.35f);
    tip.m[1][2] = std::sin(-0.35f);
    tip.m[2][1] = -std::sin(-0.35f);
    Matrix away = Matrix::identity();
    away.m[3][2] = 6.0f;
    // Vectors are rows, so the leftmost matrix acts first. With the move placed first, the pyramid
    // would swing around the viewer instead of turning in place.
    const Matrix world = turn * tip * away;
    device.set_transform(TransformState::projection, projection);
    device.set_transform(TransformState::world, world);
    device.set_render_state(RenderState::lighting, false);
    device.set_render_state(RenderState::cull_mode, CullMode::none);
    device.set_render_state(RenderState::fog_enable, true);
    device.set_render_state(RenderState::fog_vertex_mode, FogMode::linear);
    device.set_render_state(RenderState::fog_color, 0x00C0C0C0u);
    // The nearest corner, (2, -1.5, -2), lands at a depth of about 3.9 and the furthest, (-2,
    // -1.5, 2), at about 9.1, so the picture shows fog from none to full.
    device.set_render_state(RenderState::fog_start, float_state(4.0f));
    device.set_render_state(RenderState::fog_end, float_state(9.0f));
    const std::array<LitVertex, 5> pyramid{{
        {0.0f, 2.0f, 0.0f, 0, 0x00FFD040, 0, 0.0f, 0.0f},
        {-2.0f, -1.5f, -2.0f, 0, 0x00FF4040, 0, 0.0f, 0.0f},
        {2.0f, -1.5f, -2.0f, 0, 0x0040FF40, 0, 0.0f, 0.0f},
        {2.0f, -1.5f, 2.0f, 0, 0x004040FF, 0, 0.0f, 0.0f},
        {-2.0f, -1.5f, 2.0f, 0, 0x00FF40FF, 0, 0.0f, 0.0f},
    }};
    // Four triangles share the apex, vertex 0, and the last returns to vertex 1 to close the ring.
    // The base is left open.
    const std::array<uint16_t, 12> sides{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    ASSERT_TRUE(device.draw_indexed_primitive(PrimitiveType::triangle_list, pyramid, sides));
    device.set_render_state(RenderState::fog_enable, false);
    display.fade(1.0f, 0.9f, 0.8f);
    display.fake_interlace(200, true);

    const QImage picture = system.last_context->read_window();
    // The window's size is in logical units and the picture in device pixels: at a ratio of 2, 640
    // by 480 becomes 1280 by 960.
    ASSERT_EQ(picture.size(), window->size() * window->devicePixelRatio());
    const QString path = QDir::current().absoluteFilePath("display_context_screenshot.png");
    ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    // Loading the file again shows that what was written can be decoded.
    EXPECT_EQ(QImage(path).size(), picture.size());
    std::printf("screenshot: %s\n", path.toUtf8().constData());
    EXPECT_TRUE(system.last_context->update_frame(GraphicsContext::update_no_vsync));
}

}  // namespace
