#pragma once

#include "platform/gfx/transformed_vertex.h"

#include <array>
#include <cstdint>
#include <optional>

class GraphicsDevice;
class GraphicsTexture;

// The sprite helpers the video code had from D3DX 7 (D3DXPrepareDeviceForSprite and
// D3DXDrawSpriteSimple), over any device: a sprite is one screen-space quad of pre-transformed
// vertices.

// A rectangle of texels, right and bottom one past, as a Win32 RECT.
struct SpriteRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct SpritePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct SpriteOffset {
    float x = 0.0f;
    float y = 0.0f;
};

// Alpha blending over the frame (source alpha, inverse source alpha), depth test and depth
// writes as asked, no culling, lighting, fog or specular, stage 0 modulating texture by diffuse
// for colour and alpha with linear filters, stage 1 off.
void prepare_device_for_sprite(GraphicsDevice& device, bool z_enable);

// The quad of a sprite of source rectangle `source` of a texture `texture_width` x
// `texture_height` texels, as a triangle fan from its top-left corner: `scale` times the
// rectangle's size, its centre at `centre` moved by `offset`, turned by `angle` radians
// (clockwise on the y-down screen) about `centre`, diffuse white with `alpha` (0..1).
// Direct3D samples pixels at whole screen coordinates, so the quad lies half a pixel up and
// left of the sprite's box: a 16 x 16 sprite centred at (x + 8, y + 8) covers exactly pixels
// x..x+15 and y..y+15, and unscaled each pixel centre meets a texel centre.
std::array<TransformedVertex, 4> sprite_quad(uint32_t texture_width, uint32_t texture_height, const SpritePoint& centre,
                                             float alpha, float scale, float angle, const SpriteOffset& offset,
                                             const SpriteRect& source);

// Draws `texture` (whole, or its `source` rectangle) as a sprite on texture stage 0 with the
// device's current states. False when the texture has no size or the device refuses the draw.
bool draw_sprite_simple(GraphicsDevice& device, const GraphicsTexture& texture, const SpritePoint& centre,
                        float alpha = 1.0f, float scale = 1.0f, float angle = 0.0f, const SpriteOffset& offset = {},
                        const std::optional<SpriteRect>& source = std::nullopt);
