/*
 * Checks mesh ranges against the vertices and indices they refer to; one bad range fails the whole
 * set, and no ranges at all pass.
 */
#include "platform/gfx/graphics_mesh.h"

#include "platform/gfx/vertex_stream.h"

#include <algorithm>

bool mesh_ranges_valid(std::size_t vertex_count, std::span<const uint16_t> indices, std::span<const MeshRange> ranges) {
    return std::ranges::all_of(ranges, [&](const MeshRange& range) {
        // Compared as differences, so that no sum can wrap round.
        if (range.vertex_count > VertexStream::max_vertices || range.first_vertex > vertex_count ||
            range.vertex_count > vertex_count - range.first_vertex || range.first_index > indices.size() ||
            range.index_count > indices.size() - range.first_index) {
            return false;
        }
        // `subspan` needs the bounds checked above. Indices count from the range's own first
        // vertex: with 4 vertices, 0 to 3 pass wherever the range starts.
        return std::ranges::all_of(indices.subspan(range.first_index, range.index_count),
                                   [&](uint16_t index) { return index < range.vertex_count; });
    });
}
