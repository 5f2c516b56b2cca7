/*
 * Draws a frame through a real OpenGL context on the fixture's window and checks what arrives on
 * the screen, how full screen and windowed contexts set up the window, and what calls do once the
 * window is gone. Each test builds its context from request(), which borrows the fixture's window,
 * so the tests can look at the window and the context side by side.
 */
#include "platform/gfx/gl_context.h"

#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class GlWindowTest : public WindowTest {
protected:
    // Hands over a raw pointer, so the fixture keeps ownership and a test can destroy the window
    // under a living context. Call it only while the window exists.
    ContextRequest request(bool fullscreen) const {
        return {ContextRequest::library_default, fullscreen, window.get(), 32, 32, 640, 480, 60};
    }
};

TEST_F(GlWindowTest, ShowsTheFrameScaledWithItsProportions) {
    // The window is as high as the 640 x 480 frame but twice as wide, so a stretched picture would
    // differ from one that keeps its proportions.
    window->resize(1280, 480);
    auto context = GlContext::create(request(false));
    ASSERT_NE(context, nullptr);
    window->show();
    // The picture is read back from the window, so it has to be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    GraphicsDevice& device = *context->device();
    ASSERT_TRUE(device.draw_primitive(PrimitiveType::triangle_fan, screen_quad(0, 0, 320, 480, 0.5f, 0xFFFF0000)));
    ASSERT_TRUE(device.draw_primitive(PrimitiveType::triangle_fan, screen_quad(320, 0, 320, 480, 0.5f, 0xFF0000FF)));
    // A band over the top, so that a picture upside down shows too.
    ASSERT_TRUE(device.draw_primitive(PrimitiveType::triangle_fan, screen_quad(0, 0, 640, 120, 0.25f, 0xFF00FF00)));

    const QImage picture = context->read_window();
    ASSERT_EQ(picture.size(), QSize(1280, 480));
    // The 640 x 480 frame fills the height, centred: black bars left and right.
    EXPECT_EQ(coverage(picture, 0xFF000000).count, 2 * 320 * 480);
    // Boxes hold left, top, right and bottom edges. Red was drawn at x 0 to 320 and moves right by
    // the 320 pixel bar; its top is 120 because the green band covers the rows above.
    EXPECT_EQ(coverage(picture, 0xFFFF0000).box, (PixelBox{320, 120, 640, 480}));
    EXPECT_EQ(coverage(picture, 0xFF0000FF).box, (PixelBox{640, 120, 960, 480}));
    EXPECT_EQ(coverage(picture, 0xFF00FF00).box, (PixelBox{320, 0, 960, 120}));
    EXPECT_TRUE(context->update_frame(GraphicsContext::update_no_vsync));
}

TEST_F(GlWindowTest, FullScreenWaitsForTheVerticalBlankAndAWindowDoesNot) {
    auto full = GlContext::create(request(true));
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(window->windowStates().testFlag(Qt::WindowFullScreen));
    // A swap interval of 1 waits for one vertical blank per swap, 0 does not wait.
    EXPECT_EQ(window->requestedFormat().swapInterval(), 1);
    // The second context goes on the same window, so it must take back the full-screen state and
    // the interval of 1 that this one left behind.
    full.reset();

    auto windowed = GlContext::create(request(false));
    ASSERT_NE(windowed, nullptr);
    EXPECT_FALSE(window->windowStates().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(window->requestedFormat().swapInterval(), 0);
    // A window that is not on the screen has nothing to show the frame in; that is no failure.
    EXPECT_TRUE(windowed->update_frame(GraphicsContext::update_no_vsync));
}

TEST_F(GlWindowTest, ContextOnAGoneWindowFailsItsCalls) {
    auto context = GlContext::create(request(false));
    ASSERT_NE(context, nullptr);
    // The context outlives its window here. Its device must still be there to call, and each call
    // reports failure instead of touching the window.
    window.reset();
    EXPECT_FALSE(context->clear(GraphicsContext::clear_target));
    EXPECT_FALSE(context->update_frame(0));
    EXPECT_FALSE(context->device()->begin_scene());
    EXPECT_FALSE(context->device()->draw_primitive(PrimitiveType::triangle_fan, screen_quad(0, 0, 8, 8, 0, 0)));
    EXPECT_TRUE(context->read_frame().isNull());
}

}  // namespace
