/*
 * Renders a tile-map layer from glyph, palette and map bytes through OpenGL and compares the frame
 * read back with exact pixel positions and counts. SetUp has to bring up the display before the
 * renderer, whose texture comes from the display's device. It then fills the map and paints the
 * white frame, so the test body only sets the scroll, renders and compares. The test runs once for
 * each texture format.
 */
#include "video/bg_layer_renderer.h"

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_graphics_system.h"
#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"
#include "video/display_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb green = 0xFF00FF00;

// The layer drawn through the OpenGL device over a white frame and read back.
class BgLayerWindowTest : public WindowTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(display.init(480, 640, window.get(), -1, false, 32, 32, 60));
        // Identity table, so palette colours come out as given. It has to be filled before
        // set_palette_entry, which looks each colour up when called.
        for (std::size_t i = 0; i < gamma.size(); ++i) gamma[i] = static_cast<uint8_t>(i);
        testing::internal::CaptureStderr();
        // The result is kept until the capture has ended, because a failed ASSERT_TRUE returns at
        // once and would leave stderr captured.
        const bool ready = renderer.init(1024, 64, &display, 64, 16, GetParam());
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ready);
        renderer.set_palette_entry(1, 1, 0xFF, 0x00, 0x00, 0xFF);
        renderer.set_palette_entry(1, 2, 0x00, 0xFF, 0x00, 0xFF);
        renderer.set_palette_entry(1, 4, 0x00, 0x00, 0x00, 0x80);
        renderer.set_palette_entry(1, 15, 0x00, 0x00, 0x00, 0x00);
        // Glyph 0x41: a transparent top row, a half-transparent black bottom row, and between them
        // red on the left and green on the right.
        for (int y = 0; y < 16; ++y) {
            const uint8_t pair = y == 0 ? 0xFF : y == 15 ? 0x44 : 0x00;
            for (int x = 0; x < 8; ++x) {
                // A byte holds two texels, so x < 4 covers pixel columns 0 to 7: 0x11 is entry 1
                // twice, 0x22 is entry 2 twice.
                pcg[static_cast<std::size_t>(0x41 * 128 + y * 8 + x)] = y == 0 || y == 15 ? pair : x < 4 ? 0x11 : 0x22;
            }
        }
        for (std::size_t i = 0; i < bg.size(); i += 2) bg[i + 1] = 0x20;
        put_cell(1, 2);
        put_cell(3, 4);
        context().clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer);
        display.fill_rect(1.0f, 1.0f, 1.0f, 0, 0, 640, 480, 0.5f);
    }

    void put_cell(int row, int column) {
        // Two bytes a cell, high byte first: row 1, column 2 gives (64 + 2) * 2 = 132, and the
        // pair reads as 0x1041.
        const auto offset = static_cast<std::size_t>(row * 64 + column) * 2;
        bg[offset] = 0x10;  // bank 1
        bg[offset + 1] = 0x41;
    }

    GlContext& context() { return static_cast<GlContext&>(*display.context); }

    // The cell whose top-left pixel is (x, y), row by row as the glyph paints it.
    void expect_cell_at(const QImage& frame, int x, int y, int half_black) {
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                const QRgb pixel = frame.pixel(x + column, y + row);
                if (row == 0) {
                    ASSERT_EQ(pixel, white) << column << ", " << row;
                } else if (row == 15) {
                    ASSERT_LE(std::abs(qRed(pixel) - half_black), 1) << column << ", " << row;
                    ASSERT_EQ(qRed(pixel), qGreen(pixel));
                    ASSERT_EQ(qRed(pixel), qBlue(pixel));
                } else {
                    ASSERT_EQ(pixel, column < 8 ? red : green) << column << ", " << row;
                }
            }
        }
    }

    GlGraphicsSystem system;
    DisplayContext display{system};
    BgLayerRenderer::Gamma gamma{};
    BgLayerRenderer renderer{gamma};
    std::vector<uint8_t> bg = std::vector<uint8_t>(0x2000);
    std::vector<uint8_t> pcg = std::vector<uint8_t>(0x1E000);
};

TEST_P(BgLayerWindowTest, CellsCoverExactlyTheirPixelsWithTheirGlyphsTexels) {
    // Half a cell up: map row 1 starts at pixel row 16 - 8 = 8, and map row 3 at 48 - 8 = 40.
    renderer.scroll_y = 8;
    renderer.render(bg, pcg, false);
    const QImage frame = context().read_frame();
    // White less the black's alpha: 128 of 255 in 32 bits, 8 of 15 in 16.
    const int half_black = GetParam() == 0 ? 127 : 119;
    expect_cell_at(frame, 32, 8, half_black);
    expect_cell_at(frame, 64, 40, half_black);
    EXPECT_EQ(coverage(frame, red).count, 2 * 8 * 14);
    EXPECT_EQ(coverage(frame, green).count, 2 * 8 * 14);
    // The transparent top row stays white, so each cell hides 15 rows of 16 pixels: 307200 - 480 =
    // 306720.
    EXPECT_EQ(coverage(frame, white).count, 640 * 480 - 2 * 16 * 15);
}

INSTANTIATE_TEST_SUITE_P(Formats, BgLayerWindowTest, testing::Values(0, 1));

}  // namespace
