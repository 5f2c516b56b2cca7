#pragma once

#include "platform/gfx/graphics_mesh.h"

#include <memory>
#include <vector>

// A mesh that lives in host memory only: what the recording device makes, so that tests can see
// the vertices and indices each range draws.
class MemoryMesh : public GraphicsMesh {
public:
    // Null when the ranges are not valid for the vertices and indices.
    static std::unique_ptr<MemoryMesh> create(std::span<const LitVertex> vertices, std::span<const uint16_t> indices,
                                              std::span<const MeshRange> ranges);

    std::size_t range_count() const override { return mesh_ranges.size(); }
    bool write_vertices(std::size_t range, std::span<const LitVertex> vertices) override;

    // Successful writes so far.
    int write_count() const { return writes; }
    // The range's vertices and indices; empty for a range it does not have.
    std::span<const LitVertex> range_vertices(std::size_t range) const;
    std::span<const uint16_t> range_indices(std::size_t range) const;

private:
    MemoryMesh(std::span<const LitVertex> vertices, std::span<const uint16_t> indices,
               std::span<const MeshRange> ranges)
        : vertices(vertices.begin(), vertices.end()), indices(indices.begin(), indices.end()),
          mesh_ranges(ranges.begin(), ranges.end()) {}

    std::vector<LitVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<MeshRange> mesh_ranges;
    int writes = 0;
};
