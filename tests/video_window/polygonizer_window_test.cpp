#include "video/polygonizer_core.h"

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_graphics_system.h"
#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/display_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb red = 0xFFFF0000;
constexpr QRgb green = 0xFF00FF00;
constexpr QRgb blue = 0xFF0000FF;
constexpr QRgb yellow = 0xFFFFFF00;

constexpr PaletteColor rgb(uint8_t r, uint8_t g, uint8_t b) { return {b, g, r, 0}; }

// A decoded model drawn through the OpenGL device: a textured quad on page 0 in palette 2 and
// a flat-coloured quad in palette 3, seen through a projection that puts model units on pixels.
// Drawn from the models' mesh on the device, or (the parameter false) from the batches' own
// vertices, as where the device holds no mesh: the pixels are the same.
class PolygonizerWindowTest : public WindowTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(display.init(480, 640, window.get(), -1, false, 32, 32, 60));
        core.display = &display;
        // One 256-texel page of 24-bit texels, so the frame shows the palette's colours exactly.
        ASSERT_TRUE(core.textures.init(&display, 256, 0, 1, 0, false));
        core.textures.cells.assign(TextureStore::cells_per_page, {});
        core.textures.cg_tiles.assign(TextureStore::tile_bytes, 1);
        core.textures.palettes[2].entries[1] = rgb(0xFF, 0, 0);
        // Flat corners at texels (5, 2) name entry 2 x 16 + 5.
        core.textures.palettes[3].entries[37] = rgb(0, 0xFF, 0);

        // Without fog: its amount would come from the specular alpha, which is 0.
        QuadFields textured;
        textured.fog = false;
        textured.palette = 2;
        textured.corners = {{{-100, -100, 0, 0, 0, 0},
                             {100, -100, 0, 15, 0, 0},
                             {100, 100, 0, 15, 15, 0},
                             {-100, 100, 0, 0, 15, 0}}};
        QuadFields flat;
        flat.fog = false;
        flat.palette = 3;
        flat.palette_mode = 1;
        flat.corners = {{{150, -50, 0, 5, 2, 0}, {250, -50, 0, 5, 2, 0}, {250, 50, 0, 5, 2, 0}, {150, 50, 0, 5, 2, 0}}};
        PointRomImage image(71);
        image.set_model(70, {image.add_mesh({quad_data(textured), quad_data(flat)})});
        core.point_rom = image.words;
        core.decode_models();
        if (GetParam()) {
            core.put_models_on_device();
            ASSERT_NE(core.model_mesh, nullptr);
        }

        GraphicsDevice& device = *display.device;
        // x / 320 and y / 240 onto the frame, every model depth at the middle of the range.
        Matrix projection = Matrix::scaling(1.0f / 320, 1.0f / 240, 0.0f);
        projection.m[3][2] = 0.5f;
        device.set_transform(TransformState::projection, projection);
        ASSERT_TRUE(device.set_viewport({0, 0, 640, 480, 0.0f, 1.0f}));
    }

    // One frame of the model, read back.
    QImage frame() {
        context().clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer);
        core.begin_frame();
        core.draw_model(core.models[70], *display.device, false, false);
        return context().read_frame();
    }

    GlContext& context() { return static_cast<GlContext&>(*display.context); }

    GlGraphicsSystem system;
    DisplayContext display{system};
    PolygonizerCore core;
};

TEST_P(PolygonizerWindowTest, ModelQuadsCoverExactlyTheirPixelsInTheirColours) {
    const QImage drawn = frame();
    EXPECT_EQ(coverage(drawn, red).box, (PixelBox{220, 140, 420, 340}));
    EXPECT_EQ(coverage(drawn, red).count, 200 * 200);
    EXPECT_EQ(coverage(drawn, green).box, (PixelBox{470, 190, 570, 290}));
    EXPECT_EQ(coverage(drawn, green).count, 100 * 100);
    EXPECT_EQ(coverage(drawn, 0xFF000000).count + coverage(drawn, 0).count, 640 * 480 - 200 * 200 - 100 * 100);
    // The flat quad lies in front; the textured one at its projected depth.
    const std::vector<float> depth = context().read_depth();
    EXPECT_EQ(depth[240 * 640 + 520], 0.0f);
    EXPECT_EQ(depth[240 * 640 + 320], 0.5f);
}

TEST_P(PolygonizerWindowTest, ChangedPalettesShowInTheNextFrame) {
    frame();
    core.textures.palettes[2].entries[1] = rgb(0xFF, 0xFF, 0);
    core.textures.palettes[2].dirty = true;
    core.textures.palettes[3].entries[37] = rgb(0, 0, 0xFF);
    const QImage drawn = frame();
    EXPECT_EQ(coverage(drawn, yellow).count, 200 * 200);
    EXPECT_EQ(coverage(drawn, blue).box, (PixelBox{470, 190, 570, 290}));
    EXPECT_EQ(coverage(drawn, blue).count, 100 * 100);
}

INSTANTIATE_TEST_SUITE_P(MeshOrOwnVertices, PolygonizerWindowTest, testing::Bool());

}  // namespace
