/*
 * Refuses draws whose vertex count or indices go out of bounds; an empty index list passes on
 * count alone.
 */
#include "platform/gfx/vertex_stream.h"

#include <algorithm>

bool drawable(const VertexStream& vertices, std::span<const uint16_t> indices) {
    const std::size_t count = vertices.count();
    if (count > VertexStream::max_vertices) return false;
    return std::ranges::all_of(indices, [count](uint16_t index) { return index < count; });
}
