#pragma once

#include "platform/gfx/sprite.h"
#include "platform/gfx/transformed_vertex.h"
#include "platform/gfx/vertex_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GraphicsDevice;
class GraphicsTexture;

// Sprites of one texture drawn in one call: each quad as draw_sprite_simple would draw it (as
// sprite_quad makes it), split into the same two triangles as its fan, in the order added.
class SpriteBatch {
public:
    // Makes room for this many sprites, so that adding them allocates nothing.
    void reserve(std::size_t sprites);
    // Starts a batch of `texture`'s sprites; false (and nothing is added) when it has no size.
    bool begin(const GraphicsTexture& texture);
    void add(const SpritePoint& centre, const SpriteRect& source, float alpha = 1.0f, float scale = 1.0f,
             float angle = 0.0f, const SpriteOffset& offset = {});
    // Draws the sprites added since `begin` with the texture on stage 0 and the device's current
    // states, then empties the batch. True when there was nothing to draw.
    bool end(GraphicsDevice& device);

    std::size_t size() const { return vertices.size() / corners; }

private:
    static constexpr std::size_t corners = 4;
    // One draw takes at most as many corners as 16-bit indices can name.
    static constexpr std::size_t max_sprites_per_draw = VertexStream::max_vertices / corners;

    bool draw(GraphicsDevice& device);

    const GraphicsTexture* texture = nullptr;
    uint32_t texture_width = 0;
    uint32_t texture_height = 0;
    std::vector<TransformedVertex> vertices;
    std::vector<uint16_t> indices;
};
