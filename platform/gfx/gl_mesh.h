#pragma once

#include "platform/gfx/graphics_mesh.h"

#include <qopengl.h>

#include <memory>
#include <vector>

class GlSurface;

// A mesh of the OpenGL device: its vertices and indices in buffers of one vertex array, made
// once. Its names are deleted in their own context; once that is gone they have gone with it and
// the mesh is lost.
class GlMesh : public GraphicsMesh {
public:
    // Null when the ranges are not valid for the vertices and indices, or OpenGL cannot hold them.
    static std::unique_ptr<GlMesh> create(const std::shared_ptr<GlSurface>& surface, std::span<const LitVertex> vertices,
                                          std::span<const uint16_t> indices, std::span<const MeshRange> ranges);
    ~GlMesh() override;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    std::size_t range_count() const override { return ranges.size(); }
    bool write_vertices(std::size_t range, std::span<const LitVertex> vertices) override;

    bool made_in(const GlSurface& surface) const;
    GLuint vertex_array() const { return array; }
    const MeshRange& range(std::size_t index) const { return ranges[index]; }

private:
    GlMesh(const std::shared_ptr<GlSurface>& surface, std::span<const MeshRange> mesh_ranges);

    std::weak_ptr<GlSurface> owner;
    std::vector<MeshRange> ranges;
    GLuint array = 0;
    GLuint vertex_buffer = 0;
    GLuint index_buffer = 0;
};
