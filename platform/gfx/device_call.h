/*
 * Gives each kind of device call a plain record of its arguments and joins them in the
 * `DeviceCall` variant, so that calls of different kinds can stand in one sequence. Draws hold
 * their own copies of vertices and indices, while textures and meshes are kept as bare pointers
 * that the record does not own, so following one needs the object to be still alive.
 */
#pragma once

#include "platform/gfx/matrix.h"
#include "platform/gfx/graphics_mesh.h"
#include "platform/gfx/graphics_texture.h"
#include "platform/gfx/render_state.h"
#include "platform/gfx/texture_stage_state.h"
#include "platform/gfx/vertex_stream.h"
#include "platform/gfx/viewport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

class GraphicsTexture;

// One call made on a recording device, with its data.
struct RenderStateSet {
    RenderState state;
    uint32_t value;
};
struct RenderStateGet {
    RenderState state;
};
struct TransformSet {
    TransformState which;
    Matrix matrix;
};
struct ViewportSet {
    Viewport viewport;
};
struct ViewportGet {};
struct TextureSet {
    uint32_t stage;
    const GraphicsTexture* texture;
};
struct TextureStageStateSet {
    uint32_t stage;
    TextureStageState state;
    uint32_t value;
};
struct TextureCreate {
    uint32_t width;
    uint32_t height;
    TextureFormat format;
    bool mipmap;
};
struct CapsGet {};
struct MeshCreate {
    std::size_t vertex_count;
    std::size_t index_count;
    std::vector<MeshRange> ranges;
};
struct SceneBegin {};
struct SceneEnd {};

struct DrawCall {
    PrimitiveType type;
    VertexFormat format;
    std::vector<std::byte> vertex_bytes;
    std::optional<std::vector<uint16_t>> indices;  // none for a draw without indices
    // The mesh and range drawn from, for a draw of a mesh.
    const GraphicsMesh* mesh = nullptr;
    std::size_t mesh_range = 0;

    // The vertices, when they are of this format; empty otherwise.
    template <class Vertex>
    std::vector<Vertex> vertices() const {
        // Asking for the wrong vertex type gives an empty list, not misread bytes.
        if (static_cast<uint32_t>(format) != Vertex::format) return {};
        // The division rounds down: with a 32-byte vertex, 64 bytes give two, and a trailing part
        // of a vertex is dropped. Copying into typed storage avoids reading the bytes through a
        // cast pointer.
        std::vector<Vertex> result(vertex_bytes.size() / sizeof(Vertex));
        std::memcpy(result.data(), vertex_bytes.data(), result.size() * sizeof(Vertex));
        return result;
    }
};

using DeviceCall = std::variant<RenderStateSet, RenderStateGet, TransformSet, ViewportSet, ViewportGet, TextureSet,
                                TextureStageStateSet, TextureCreate, CapsGet, MeshCreate, SceneBegin, SceneEnd,
                                DrawCall>;
