/*
 * Drives Polygonizer on a recording display and checks the state it leaves in itself and on the
 * device. SetUp initialises the display, whose context the recorder reads; the renderer is created
 * earlier and gets the display only through init or a direct assignment. No ROM files are made
 * here, so the init tests either stop at refused textures or start from a core already marked as
 * loaded.
 */
#include "video/polygonizer.h"

#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "rom/rom_sets.h"
#include "video/display_context.h"
#include "video/matrix_operations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PolygonizerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
        ASSERT_NE(polygonizer, nullptr);
    }

    RecordingDevice& recorder() { return system.last_context->recording_device(); }

    RecordingGraphicsSystem system;
    DisplayContext display{system};
    // Created before SetUp runs, so create has to work without an initialised display. Being
    // declared last, it is destroyed first, ahead of the display and system it draws on.
    std::unique_ptr<Polygonizer> polygonizer = Polygonizer::create();
};

TEST_F(PolygonizerTest, CreateMakesAnEmptyRenderer) {
    EXPECT_EQ(polygonizer->display, nullptr);
    EXPECT_EQ(polygonizer->world, Matrix::identity());
    EXPECT_EQ(polygonizer->views.size(), 9u);
    const PolygonizerCore& core = polygonizer->core;
    EXPECT_TRUE(core.point_rom.empty());
    EXPECT_TRUE(core.models.empty());
    EXPECT_FALSE(core.loaded || core.depth_bias || core.texture_filtering);
}

TEST_F(PolygonizerTest, AFailedInitSaysSoOnlyByItsResult) {
    // The page textures are made before any ROM is read, so no ROM set is needed to see it fail.
    recorder().refuse_textures();
    testing::internal::CaptureStderr();
    const bool result = polygonizer->init(&display, 256, 0, 2, rr1_graphics_rom_set, 0, true, true, true, false);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result);
    // With position 0, rfind can only match at the very start, so this is a prefix test.
    EXPECT_EQ(output.rfind("polygonizer initializing...\n", 0), 0u);
    EXPECT_EQ(output.find("done.\n"), std::string::npos);
    // The display reaches every view and the core even so.
    EXPECT_EQ(polygonizer->display, &display);
    for (const PolygonView& view : polygonizer->views) EXPECT_EQ(view.display, &display);
    EXPECT_EQ(polygonizer->core.display, &display);
    EXPECT_TRUE(polygonizer->core.depth_bias);
    EXPECT_TRUE(polygonizer->core.texture_filtering);
    EXPECT_FALSE(polygonizer->core.loaded);
}

TEST_F(PolygonizerTest, InitOnceLoadedOnlyRemakesThePageTextures) {
    // Set by hand in place of a first load, which lets init succeed with no ROM files.
    polygonizer->core.loaded = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(polygonizer->init(&display, 256, 0, 3, rr1_graphics_rom_set, 1, false, false, false, false));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "polygonizer initializing...\ndone.\n");
    const auto created = recorder().calls_of<TextureCreate>();
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[0].width, 256u);
    EXPECT_EQ(created[0].format, TextureFormat::r5g6b5);
    EXPECT_EQ(polygonizer->core.textures.texture_scale, 16);
}

TEST_F(PolygonizerTest, SetFogIsLinearVertexFogInTheTruncatedColour) {
    polygonizer->display = &display;
    // Each channel is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 0x7F. In the
    // second call 0.999 gives 254.745 and so 0xFE, where rounding would give 0xFF.
    polygonizer->set_fog(-100.0f, 1700.0f, 1.0f, 0.5f, 0.0f);
    const DeviceState& state = recorder().state();
    EXPECT_EQ(state.render_state(RenderState::fog_color), 0x00FF7F00u);
    EXPECT_EQ(state.render_state(RenderState::fog_vertex_mode), static_cast<uint32_t>(FogMode::linear));
    EXPECT_EQ(state_float(state.render_state(RenderState::fog_start)), -100.0f);
    EXPECT_EQ(state_float(state.render_state(RenderState::fog_end)), 1700.0f);

    polygonizer->set_fog(0.0f, 3.4028234663852886e38f, 0.2f, 1.0f, 0.999f);
    EXPECT_EQ(state.render_state(RenderState::fog_color), 0x0033FFFEu);
    // The largest finite float has to arrive bit for bit; this is its pattern.
    EXPECT_EQ(state.render_state(RenderState::fog_end), 0x7F7FFFFFu);
    // Fog is switched on and off by each batch, not here.
    for (const RenderStateSet& set : recorder().calls_of<RenderStateSet>()) {
        EXPECT_NE(set.state, RenderState::fog_enable);
    }
}

TEST_F(PolygonizerTest, WorldRotationsPremultiply) {
    // Starting from a translation makes the order visible: on the identity, a rotation from the
    // left and one from the right give the same matrix.
    polygonizer->world = Matrix::translation(1, 2, 3);
    Matrix expected = polygonizer->world;
    polygonizer->rotate_world_x(0.25f);
    matrix_rotate_x(expected, 0.25f);
    EXPECT_EQ(polygonizer->world, expected);
    polygonizer->rotate_world_y(-1.0f);
    matrix_rotate_y(expected, -1.0f);
    EXPECT_EQ(polygonizer->world, expected);
    polygonizer->rotate_world_z(2.0f);
    // Spells out the order: the new rotation is the left factor, the old world the right one.
    EXPECT_EQ(polygonizer->world, Matrix::rotation_z(2.0f) * expected);
}

}  // namespace
