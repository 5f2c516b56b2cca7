/*
 * Collects sprite quads of one texture as a triangle list and submits them in as few indexed draws
 * as 16-bit indices allow. begin picks the texture and its size, add appends four vertices and six
 * indices per sprite, and end draws and empties the lists. The batch keeps only a pointer to the
 * texture, which must therefore outlive end.
 */
#include "platform/gfx/sprite_batch.h"

#include "platform/gfx/graphics_device.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// A fan 0, 1, 2, 3 is the triangles (0, 1, 2) and (0, 2, 3).
constexpr std::array<uint16_t, 6> fan_triangles{0, 1, 2, 0, 2, 3};

}  // namespace

void SpriteBatch::reserve(std::size_t sprites) {
    // Ten sprites need 40 vertices and 60 indices.
    vertices.reserve(sprites * corners);
    indices.reserve(sprites * fan_triangles.size());
}

bool SpriteBatch::begin(const GraphicsTexture& sprite_texture) {
    vertices.clear();
    indices.clear();
    // Stays null if the size check fails, which makes add do nothing and end succeed with an empty
    // batch.
    texture = nullptr;
    SurfaceDescription description;
    if (!sprite_texture.get_surface_desc(description) || description.width == 0 || description.height == 0) {
        return false;
    }
    texture = &sprite_texture;
    texture_width = description.width;
    texture_height = description.height;
    return true;
}

void SpriteBatch::add(const SpritePoint& centre, const SpriteRect& source, float alpha, float scale, float angle,
                      const SpriteOffset& offset) {
    if (texture == nullptr) return;
    // Each draw's indices start again from its own first corner.
    const auto first = static_cast<uint16_t>(vertices.size() % (max_sprites_per_draw * corners));
    const std::array<TransformedVertex, 4> quad =
        sprite_quad(texture_width, texture_height, centre, alpha, scale, angle, offset, source);
    vertices.insert(vertices.end(), quad.begin(), quad.end());
    // The second sprite of a draw has first = 4 and gets indices 4, 5, 6, 4, 6, 7.
    for (uint16_t corner : fan_triangles) indices.push_back(static_cast<uint16_t>(first + corner));
}

bool SpriteBatch::end(GraphicsDevice& device) {
    const bool drawn = vertices.empty() || draw(device);
    // Emptied even when the draw failed, so its sprites do not turn up in the next batch.
    vertices.clear();
    indices.clear();
    return drawn;
}

bool SpriteBatch::draw(GraphicsDevice& device) {
    if (texture == nullptr || !device.set_texture(0, texture)) return false;
    const std::span<const TransformedVertex> all_vertices{vertices};
    const std::span<const uint16_t> all_indices{indices};
    bool drawn = true;
    // Vertices and indices are cut at the same sprite, matching the point where add restarts its
    // indices at 0.
    for (std::size_t first = 0; first < size(); first += max_sprites_per_draw) {
        const std::size_t count = std::min(max_sprites_per_draw, size() - first);
        // The draw stands left of the && so that it is still made after an earlier one has failed;
        // one failure makes the result false.
        drawn = device.draw_indexed_primitive(PrimitiveType::triangle_list,
                                              all_vertices.subspan(first * corners, count * corners),
                                              all_indices.subspan(first * fan_triangles.size(),
                                                                  count * fan_triangles.size())) &&
                drawn;
    }
    return drawn;
}
