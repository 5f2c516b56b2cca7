#include "video/batch.h"

#include "platform/gfx/graphics_device.h"
#include "video/page_texture.h"
#include "video/texture_store.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// One step of depth priority as a share of the view's depth range.
constexpr float depth_priority_step = 1.0f / (1 << 21);

}  // namespace

std::size_t Batch::VertexHash::operator()(const LitVertex& vertex) const {
    // std::hash<float> gives 0.0 and -0.0, which compare equal, one value.
    std::size_t hash = 0;
    for (const float part : {vertex.x, vertex.y, vertex.z, vertex.tu, vertex.tv}) {
        hash = hash * 31 + std::hash<float>{}(part);
    }
    for (const uint32_t part : {vertex.reserved, vertex.diffuse, vertex.specular}) {
        hash = hash * 31 + std::hash<uint32_t>{}(part);
    }
    return hash;
}

uint16_t Batch::add_vertex(const LitVertex& vertex) {
    if (vertices.size() < vertices_searched) {
        const auto found = std::ranges::find(vertices, vertex);
        const auto index = static_cast<uint16_t>(found - vertices.begin());
        if (found == vertices.end()) vertices.push_back(vertex);
        return index;
    }
    if (vertex_lookup.size() != vertices.size()) {
        // Vertices written by other means since: the first of equal ones keeps its index.
        vertex_lookup.clear();
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            vertex_lookup.try_emplace(vertices[i], static_cast<uint16_t>(i));
        }
    }
    const auto [found, added] = vertex_lookup.try_emplace(vertex, static_cast<uint16_t>(vertices.size()));
    if (added) vertices.push_back(vertex);
    return found->second;
}

void Batch::draw(GraphicsDevice& device, TextureStore& textures, bool bias, bool force_front,
                 int min_depth_priority, GraphicsMesh* mesh) {
    const bool on_mesh = mesh != nullptr && mesh_range >= 0;
    if (texture_page < 0) {
        bool recoloured = false;
        for (LitVertex& vertex : vertices) {
            // Masked: the decoder stores a 7-bit palette number and an 8-bit entry here.
            const Palette& palette = textures.palettes[static_cast<std::size_t>(vertex.tv) & 0x7F];
            const uint32_t diffuse = palette.entries[static_cast<std::size_t>(vertex.tu) & 0xFF].argb();
            recoloured = recoloured || vertex.diffuse != diffuse;
            vertex.diffuse = diffuse;
        }
        // The mesh keeps the colours from one frame to the next; only new ones are sent.
        if (recoloured && on_mesh) mesh->write_vertices(static_cast<std::size_t>(mesh_range), vertices);
        if (recoloured) vertex_lookup.clear();
        device.set_texture(0, nullptr);
    } else {
        device.set_texture(0, page_texture(textures, texture_page));
    }

    const bool front = force_front || depth_class < 0;
    std::optional<Viewport> saved;
    if (bias || front) {
        saved = device.get_viewport();
        Viewport placed = *saved;
        if (front) {
            placed.min_z = 0.0f;
            placed.max_z = 0.0f;
        } else if (depth_class == 1) {
            placed.min_z = saved->max_z;
        } else {
            // Priority 0 lies nearer than the nearest priority, so its batches start before the
            // view's range, and in the first slice before 0. No depth range reaches past 0 (OpenGL
            // clamps one there, Direct3D takes none), so they start at 0: still in front of every
            // biased batch, and never in front of what is squeezed to depth 0.
            placed.min_z = std::max(0.0f, saved->min_z + static_cast<float>(depth_priority - min_depth_priority) *
                                                             depth_priority_step * (saved->max_z - saved->min_z));
        }
        device.set_viewport(placed);
    }
    device.set_render_state(RenderState::fog_enable, fog);
    if (!on_mesh || !device.draw_mesh(PrimitiveType::triangle_list, *mesh, static_cast<std::size_t>(mesh_range))) {
        device.draw_indexed_primitive(PrimitiveType::triangle_list, vertices, indices);
    }
    if (saved) device.set_viewport(*saved);
}
