/*
 * Draws textured quads in two steps: prepare_device_for_sprite sets the blend, depth and stage
 * states, then draw_sprite_simple has sprite_quad build four screen-space vertices and sends them
 * as a fan. The draw sets no states besides the texture on stage 0, so one preparation serves many
 * sprites until other code changes those states. The earlier states are not saved or put back.
 */
#include "platform/gfx/sprite.h"

#include "platform/gfx/graphics_device.h"

#include <algorithm>
#include <cmath>

namespace {

struct RenderStateValue {
    RenderState state;
    uint32_t value;
};

constexpr uint32_t value_of(auto value) { return static_cast<uint32_t>(value); }

constexpr std::array<RenderStateValue, 7> sprite_render_states{{
    {RenderState::alpha_blend_enable, 1},
    {RenderState::source_blend, value_of(BlendFactor::source_alpha)},
    {RenderState::destination_blend, value_of(BlendFactor::inverse_source_alpha)},
    {RenderState::cull_mode, value_of(CullMode::none)},
    {RenderState::lighting, 0},
    {RenderState::fog_enable, 0},
    {RenderState::specular_enable, 0},
}};

struct StageStateValue {
    uint32_t stage;
    TextureStageState state;
    uint32_t value;
};

// A disabled stage ends the texture cascade, so stages after 1 need no entries here.
constexpr std::array<StageStateValue, 10> sprite_stage_states{{
    {0, TextureStageState::color_op, value_of(TextureOp::modulate)},
    {0, TextureStageState::color_arg1, value_of(TextureArgument::texture)},
    {0, TextureStageState::color_arg2, value_of(TextureArgument::diffuse)},
    {0, TextureStageState::alpha_op, value_of(TextureOp::modulate)},
    {0, TextureStageState::alpha_arg1, value_of(TextureArgument::texture)},
    {0, TextureStageState::alpha_arg2, value_of(TextureArgument::diffuse)},
    {0, TextureStageState::min_filter, value_of(TextureFilter::linear)},
    {0, TextureStageState::mag_filter, value_of(TextureFilter::linear)},
    {1, TextureStageState::color_op, value_of(TextureOp::disable)},
    {1, TextureStageState::alpha_op, value_of(TextureOp::disable)},
}};

uint32_t white_with_alpha(float alpha) {
    // Clamping keeps the scaled value from spilling past the top byte, and adding 0.5 rounds to
    // the nearest step: an alpha of 0.5 gives 127.5 + 0.5 = 128, so the colour is 0x80FFFFFF.
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    return (static_cast<uint32_t>(clamped * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
}

}  // namespace

void prepare_device_for_sprite(GraphicsDevice& device, bool z_enable) {
    for (const RenderStateValue& entry : sprite_render_states) device.set_render_state(entry.state, entry.value);
    // One flag drives both depth states: with false, sprites ignore the depth buffer and leave it
    // unchanged, so the order of drawing decides which is on top.
    device.set_render_state(RenderState::z_enable, z_enable);
    device.set_render_state(RenderState::z_write_enable, z_enable);
    for (const StageStateValue& entry : sprite_stage_states) {
        device.set_texture_stage_state(entry.stage, entry.state, entry.value);
    }
}

// Texel edges are divided by the texture size, so edge 16 of a texture 64 wide becomes coordinate
// 0.25. Neither size may be zero, which the caller has to ensure, and the source rectangle is not
// clipped to the texture.
std::array<TransformedVertex, 4> sprite_quad(uint32_t texture_width, uint32_t texture_height, const SpritePoint& centre,
                                             float alpha, float scale, float angle, const SpriteOffset& offset,
                                             const SpriteRect& source) {
    const float half_width = static_cast<float>(source.right - source.left) * scale * 0.5f;
    const float half_height = static_cast<float>(source.bottom - source.top) * scale * 0.5f;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float width = static_cast<float>(texture_width);
    const float height = static_cast<float>(texture_height);
    const uint32_t diffuse = white_with_alpha(alpha);

    struct Corner {
        float x;
        float y;
        int32_t texel_x;
        int32_t texel_y;
    };
    // The corners go round the quad from the top left, as a fan needs: vertices 0, 1, 2 and 0, 2,
    // 3 then make two triangles that fill it without overlap.
    const std::array<Corner, 4> corners{{
        {-half_width, -half_height, source.left, source.top},
        {half_width, -half_height, source.right, source.top},
        {half_width, half_height, source.right, source.bottom},
        {-half_width, half_height, source.left, source.bottom},
    }};
    std::array<TransformedVertex, 4> quad{};
    for (std::size_t i = 0; i < quad.size(); ++i) {
        // The offset is added before the turn, so it swings round the centre with the sprite, and
        // it is not scaled. With centre (100, 100), offset (10, 0) and a quarter turn, the
        // sprite's middle lands at (100, 110) before the half-pixel shift.
        const float x = corners[i].x + offset.x;
        const float y = corners[i].y + offset.y;
        quad[i] = {centre.x + x * cosine - y * sine - 0.5f,
                   centre.y + x * sine + y * cosine - 0.5f,
                   centre.z,
                   1.0f,
                   diffuse,
                   0,
                   static_cast<float>(corners[i].texel_x) / width,
                   static_cast<float>(corners[i].texel_y) / height};
    }
    return quad;
}

bool draw_sprite_simple(GraphicsDevice& device, const GraphicsTexture& texture, const SpritePoint& centre, float alpha,
                        float scale, float angle, const SpriteOffset& offset, const std::optional<SpriteRect>& source) {
    SurfaceDescription description;
    if (!texture.get_surface_desc(description) || description.width == 0 || description.height == 0) return false;
    const SpriteRect whole{0, 0, static_cast<int32_t>(description.width), static_cast<int32_t>(description.height)};
    const std::array<TransformedVertex, 4> quad =
        sprite_quad(description.width, description.height, centre, alpha, scale, angle, offset, source.value_or(whole));
    // Stopping here keeps the quad from being drawn with whatever texture was bound before.
    if (!device.set_texture(0, &texture)) return false;
    return device.draw_primitive(PrimitiveType::triangle_fan, quad);
}
