#pragma once

#include "platform/gfx/lit_vertex.h"
#include "platform/gfx/vertex_stream.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class GraphicsDevice;
class GraphicsMesh;
class TextureStore;

// The quads of one model that share a texture page, fog, depth priority and depth class, as
// one indexed triangle list.
struct Batch {
    // A draw names its vertices with 16-bit indices, and the device takes no more than this.
    static constexpr std::size_t max_vertices = VertexStream::max_vertices;
    static constexpr std::size_t quad_corners = 4;

    // The index of the first vertex equal to `vertex`, appending it when there is none. The batch
    // must have room for it (`has_room_for_quad` before each quad). Between `add_vertex` calls
    // the vertices change only through it, until `finish_decoding`.
    uint16_t add_vertex(const LitVertex& vertex);
    bool has_room_for_quad() const { return vertices.size() + quad_corners <= max_vertices; }
    // Lets go of the look-up `add_vertex` keeps while the model is decoded.
    void finish_decoding() { vertex_lookup = {}; }

    // Flat-coloured batches take their colours from the palettes first. The depth range is
    // narrowed to the batch's place among `min_depth_priority` and up when `bias` is set, or
    // squeezed to the front (depth 0) when the batch must lie in front. Drawn from its range of
    // `mesh` when it has one there (changed colours are written to it first), else from its own
    // vertices and indices.
    void draw(GraphicsDevice& device, TextureStore& textures, bool bias, bool force_front, int min_depth_priority,
              GraphicsMesh* mesh = nullptr);

    int texture_page = -1;  // -1: flat-coloured
    bool fog = false;
    int depth_priority = 0;  // 21 bits, 0 when none
    int depth_class = 0;  // 0-7, or -1 for quads that always lie in front
    std::vector<LitVertex> vertices;
    std::vector<uint16_t> indices;
    // Its range in the mesh of the models on the device; -1 while it has none.
    int mesh_range = -1;

private:
    struct VertexHash {
        std::size_t operator()(const LitVertex& vertex) const;
    };
    // A few vertices are searched faster than looked up.
    static constexpr std::size_t vertices_searched = 64;
    // Beyond them each vertex's index, so that a batch of tens of thousands of vertices is not
    // searched through for every corner. Made again from `vertices` when it does not cover them.
    std::unordered_map<LitVertex, uint16_t, VertexHash> vertex_lookup;
};
