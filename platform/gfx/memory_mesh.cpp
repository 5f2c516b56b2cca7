/*
 * Copies a mesh into host vectors and hands out views of the part a range covers. The ranges are
 * checked once, on creation, so later calls test only the range number before offsetting into the
 * vectors.
 */
#include "platform/gfx/memory_mesh.h"

#include <algorithm>

std::unique_ptr<MemoryMesh> MemoryMesh::create(std::span<const LitVertex> vertices, std::span<const uint16_t> indices,
                                               std::span<const MeshRange> ranges) {
    if (!mesh_ranges_valid(vertices.size(), indices, ranges)) return nullptr;
    return std::unique_ptr<MemoryMesh>(new MemoryMesh(vertices, indices, ranges));
}

bool MemoryMesh::write_vertices(std::size_t range, std::span<const LitVertex> written) {
    // A write may be shorter than its range: three vertices into a range of four replace the first
    // three and leave the fourth as it was.
    if (range >= mesh_ranges.size() || written.size() > mesh_ranges[range].vertex_count) return false;
    std::ranges::copy(written, vertices.begin() + mesh_ranges[range].first_vertex);
    ++writes;
    return true;
}

std::span<const LitVertex> MemoryMesh::range_vertices(std::size_t range) const {
    if (range >= mesh_ranges.size()) return {};
    return std::span<const LitVertex>(vertices).subspan(mesh_ranges[range].first_vertex,
                                                        mesh_ranges[range].vertex_count);
}

std::span<const uint16_t> MemoryMesh::range_indices(std::size_t range) const {
    if (range >= mesh_ranges.size()) return {};
    return std::span<const uint16_t>(indices).subspan(mesh_ranges[range].first_index, mesh_ranges[range].index_count);
}
