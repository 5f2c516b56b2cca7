/*
 * Tests how a sprite becomes a quad in screen space and how it is drawn. sprite_quad works out
 * four corners, clockwise from the top left, from the texture size, centre, alpha, scale, angle,
 * offset and source rectangle. draw_sprite_simple sets the texture and draws those corners as a
 * fan, but sets no render states; prepare_device_for_sprite does that and has to run first where
 * blending matters.
 */
#include "platform/gfx/sprite.h"

#include "platform/gfx/memory_texture.h"
#include "platform/gfx/recording_device.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Left, top, right and bottom in texels, the last two exclusive: 48 - 32 = 16 wide and 32 - 16 =
// 16 high, so the half size used in the sums below is 8.
constexpr SpriteRect tile{32, 16, 48, 32};

void expect_corner(const TransformedVertex& vertex, float x, float y, float tu, float tv) {
    EXPECT_FLOAT_EQ(vertex.x, x);
    EXPECT_FLOAT_EQ(vertex.y, y);
    EXPECT_FLOAT_EQ(vertex.tu, tu);
    EXPECT_FLOAT_EQ(vertex.tv, tv);
}

TEST(SpriteQuad, CoversTheSourceSizeHalfAPixelUpAndLeftOfItsBox) {
    // The position is the sprite's centre: 108 - 8 - 0.5 = 99.5 and 108 + 8 - 0.5 = 115.5, and in
    // the same way 58 gives 49.5 and 65.5. Direct3D 7 puts pixel centres on whole coordinates, so
    // the half pixel makes each texel fall on one pixel.
    const auto quad = sprite_quad(512, 256, {108.0f, 58.0f, 0.25f}, 1.0f, 1.0f, 0.0f, {}, tile);
    // The box is pixels 100..115 x 50..65; texels 32..47 x 16..31 of a 512 x 256 texture.
    expect_corner(quad[0], 99.5f, 49.5f, 32.0f / 512, 16.0f / 256);
    expect_corner(quad[1], 115.5f, 49.5f, 48.0f / 512, 16.0f / 256);
    expect_corner(quad[2], 115.5f, 65.5f, 48.0f / 512, 32.0f / 256);
    expect_corner(quad[3], 99.5f, 65.5f, 32.0f / 512, 32.0f / 256);
    for (const TransformedVertex& vertex : quad) {
        EXPECT_EQ(vertex.z, 0.25f);
        // With an rhw of 1 the texture is mapped without perspective.
        EXPECT_EQ(vertex.rhw, 1.0f);
        EXPECT_EQ(vertex.diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(vertex.specular, 0u);
    }
}

struct AlphaCase {
    float alpha;
    uint32_t diffuse;
};

// An alpha of 0.5 must give 0x80: 0.5 * 255 = 127.5, which would be 0x7F if the fraction were cut
// off. Values below 0 or above 1 give the nearer end instead of spilling into other bits.
constexpr AlphaCase alpha_cases[] = {
    {1.0f, 0xFFFFFFFF}, {0.5f, 0x80FFFFFF}, {0.0f, 0x00FFFFFF}, {-1.0f, 0x00FFFFFF}, {2.0f, 0xFFFFFFFF},
};

TEST(SpriteQuad, IsWhiteWithTheAlphaClampedToOne) {
    for (const AlphaCase& entry : alpha_cases) {
        const auto quad = sprite_quad(64, 64, {}, entry.alpha, 1.0f, 0.0f, {}, tile);
        for (const TransformedVertex& vertex : quad) EXPECT_EQ(vertex.diffuse, entry.diffuse) << entry.alpha;
    }
}

TEST(SpriteQuad, ScaleGrowsItAboutItsCentre) {
    const auto quad = sprite_quad(512, 256, {108.0f, 58.0f, 0.0f}, 1.0f, 2.0f, 0.0f, {}, tile);
    // The half size doubles to 16: 108 - 16 - 0.5 = 91.5 and 108 + 16 - 0.5 = 123.5. The half
    // pixel is not scaled, and the texture coordinates stay as they were.
    expect_corner(quad[0], 91.5f, 41.5f, 32.0f / 512, 16.0f / 256);
    expect_corner(quad[2], 123.5f, 73.5f, 48.0f / 512, 32.0f / 256);
}

TEST(SpriteQuad, QuarterTurnIsClockwiseOnTheScreen) {
    // With y pointing down, a clockwise quarter turn takes (x, y) to (-y, x). The first corner,
    // (-8, -8) from the centre, goes to (8, -8), which gives 108 + 8 - 0.5 = 115.5 and 58 - 8 -
    // 0.5 = 49.5. The half pixel comes off after the turn; turned along with the corner, it would
    // give 116.5.
    const auto quad = sprite_quad(512, 256, {108.0f, 58.0f, 0.0f}, 1.0f, 1.0f, std::numbers::pi_v<float> / 2, {}, tile);
    // The top-left texel corner goes to the top right of the box, and so on round.
    EXPECT_NEAR(quad[0].x, 115.5f, 1e-4f);
    // Pi / 2 is not exact as a float, so its cosine is not quite 0; hence the tolerance.
    EXPECT_NEAR(quad[0].y, 49.5f, 1e-4f);
    EXPECT_NEAR(quad[1].x, 115.5f, 1e-4f);
    EXPECT_NEAR(quad[1].y, 65.5f, 1e-4f);
    EXPECT_NEAR(quad[2].x, 99.5f, 1e-4f);
    EXPECT_NEAR(quad[2].y, 65.5f, 1e-4f);
    // Texture coordinates stay with their corner, and so the picture turns with the quad.
    EXPECT_FLOAT_EQ(quad[0].tu, 32.0f / 512);
    EXPECT_FLOAT_EQ(quad[0].tv, 16.0f / 256);
}

TEST(SpriteQuad, OffsetMovesItAwayFromTheCentreItTurnsAbout) {
    const auto moved = sprite_quad(512, 256, {108.0f, 58.0f, 0.0f}, 1.0f, 1.0f, 0.0f, {4.0f, -2.0f}, tile);
    // Without a turn the offset is simply added: 99.5 + 4 = 103.5 and 49.5 - 2 = 47.5.
    EXPECT_FLOAT_EQ(moved[0].x, 103.5f);
    EXPECT_FLOAT_EQ(moved[0].y, 47.5f);
    const auto turned =
        sprite_quad(512, 256, {108.0f, 58.0f, 0.0f}, 1.0f, 1.0f, std::numbers::pi_v<float> / 2, {4.0f, 0.0f}, tile);
    // (4, 0) turned a quarter is (0, 4): the box moves down.
    EXPECT_NEAR(turned[0].x, 115.5f, 1e-4f);
    // 49.5 + 4 = 53.5, while x stays at 115.5. An offset added after the turn would give 119.5 and
    // 49.5 instead.
    EXPECT_NEAR(turned[0].y, 53.5f, 1e-4f);
}

TEST(DrawSpriteSimple, SetsTheTextureOnStageZeroAndDrawsOneFan) {
    RecordingDevice device;
    const auto texture = MemoryTexture::create(512, 256, TextureFormat::a8r8g8b8);
    ASSERT_TRUE(draw_sprite_simple(device, *texture, {108.0f, 58.0f, 0.5f}, 1.0f, 1.0f, 0.0f, {}, tile));
    // The texture must be set before the draw that uses it, and there is no third call: other
    // device state is left to the caller.
    ASSERT_EQ(device.calls().size(), 2u);
    const auto* set = std::get_if<TextureSet>(&device.calls()[0]);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->stage, 0u);
    EXPECT_EQ(set->texture, texture.get());
    const auto* draw = std::get_if<DrawCall>(&device.calls()[1]);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->type, PrimitiveType::triangle_fan);
    EXPECT_FALSE(draw->indices.has_value());
    const std::vector<TransformedVertex> vertices = draw->vertices<TransformedVertex>();
    // Equality with sprite_quad's result carries the geometry checked above over to drawn sprites.
    const auto expected = sprite_quad(512, 256, {108.0f, 58.0f, 0.5f}, 1.0f, 1.0f, 0.0f, {}, tile);
    EXPECT_EQ(vertices, std::vector<TransformedVertex>(expected.begin(), expected.end()));
}

TEST(DrawSpriteSimple, WithoutASourceRectangleDrawsTheWholeTexture) {
    RecordingDevice device;
    const auto texture = MemoryTexture::create(64, 32, TextureFormat::a4r4g4b4);
    ASSERT_TRUE(draw_sprite_simple(device, *texture, {32.0f, 16.0f, 0.0f}));
    const std::vector<TransformedVertex> vertices = device.calls_of<DrawCall>().at(0).vertices<TransformedVertex>();
    ASSERT_EQ(vertices.size(), 4u);
    // A 64 x 32 texture centred on (32, 16) starts at 32 - 32 - 0.5 = -0.5 and ends at 32 + 32 -
    // 0.5 = 63.5 across; the texture coordinates run over the full range 0 to 1.
    expect_corner(vertices[0], -0.5f, -0.5f, 0.0f, 0.0f);
    expect_corner(vertices[2], 63.5f, 31.5f, 1.0f, 1.0f);
}

TEST(DrawSpriteSimple, TextureWithoutTexelsDrawsNothing) {
    RecordingDevice device;
    const auto texture = MemoryTexture::create(0, 0, TextureFormat::a8r8g8b8);
    // Texture coordinates are fractions of the texture's size, which a size of 0 cannot give. The
    // call fails before it touches the device, so not even the texture is set.
    EXPECT_FALSE(draw_sprite_simple(device, *texture, {}));
    EXPECT_TRUE(device.calls().empty());
}

TEST(PrepareDeviceForSprite, SetsBlendingDepthAndStagesForSprites) {
    for (bool z_enable : {true, false}) {
        // A new device for each pass, so that states left by the first pass cannot satisfy the
        // checks of the second.
        RecordingDevice device;
        prepare_device_for_sprite(device, z_enable);
        const DeviceState& state = device.state();
        EXPECT_EQ(state.enabled(RenderState::z_enable), z_enable);
        // Depth writes are switched together with the depth test: sprites drawn without the test
        // leave the depth buffer alone.
        EXPECT_EQ(state.enabled(RenderState::z_write_enable), z_enable);
        EXPECT_TRUE(state.enabled(RenderState::alpha_blend_enable));
        // The two factors weigh the sprite by alpha and the picture behind it by 1 - alpha, so at
        // alpha 0.5 each counts half.
        EXPECT_EQ(state.render_state(RenderState::source_blend), static_cast<uint32_t>(BlendFactor::source_alpha));
        EXPECT_EQ(state.render_state(RenderState::destination_blend),
                  static_cast<uint32_t>(BlendFactor::inverse_source_alpha));
        EXPECT_EQ(state.render_state(RenderState::cull_mode), static_cast<uint32_t>(CullMode::none));
        EXPECT_FALSE(state.enabled(RenderState::lighting));
        EXPECT_FALSE(state.enabled(RenderState::fog_enable));
        EXPECT_FALSE(state.enabled(RenderState::specular_enable));
        const auto stage0 = [&](TextureStageState which) { return state.stage_state(0, which); };
        EXPECT_EQ(stage0(TextureStageState::color_op), static_cast<uint32_t>(TextureOp::modulate));
        EXPECT_EQ(stage0(TextureStageState::color_arg1), static_cast<uint32_t>(TextureArgument::texture));
        // The diffuse colour of a sprite is white with its alpha, so modulating keeps the
        // texture's colour and scales its alpha.
        EXPECT_EQ(stage0(TextureStageState::color_arg2), static_cast<uint32_t>(TextureArgument::diffuse));
        EXPECT_EQ(stage0(TextureStageState::alpha_op), static_cast<uint32_t>(TextureOp::modulate));
        EXPECT_EQ(stage0(TextureStageState::alpha_arg1), static_cast<uint32_t>(TextureArgument::texture));
        EXPECT_EQ(stage0(TextureStageState::alpha_arg2), static_cast<uint32_t>(TextureArgument::diffuse));
        EXPECT_EQ(stage0(TextureStageState::min_filter), static_cast<uint32_t>(TextureFilter::linear));
        EXPECT_EQ(stage0(TextureStageState::mag_filter), static_cast<uint32_t>(TextureFilter::linear));
        // Disabling stage 1 ends the chain of stages, so later ones do not alter the sprite's
        // colour.
        EXPECT_EQ(state.stage_state(1, TextureStageState::color_op), static_cast<uint32_t>(TextureOp::disable));
        EXPECT_EQ(state.stage_state(1, TextureStageState::alpha_op), static_cast<uint32_t>(TextureOp::disable));
    }
}

}  // namespace
