#pragma once

#include "platform/gfx/lit_vertex.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One draw's part of a mesh: its vertices, and its indices, which count from its first vertex.
struct MeshRange {
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
    uint32_t first_index = 0;
    uint32_t index_count = 0;

    friend constexpr bool operator==(const MeshRange&, const MeshRange&) = default;
};

// Pre-lit vertices and their 16-bit indices kept on the device, in ranges that are drawn one at a
// time, standing where the video code had Direct3D 7 vertex buffers: made once and drawn frame
// after frame without being sent again. Only vertices change after it is made.
class GraphicsMesh {
public:
    virtual ~GraphicsMesh() = default;

    virtual std::size_t range_count() const = 0;
    // New contents for the range's vertices, from its first on; false, writing nothing, when they
    // reach past the range or the mesh is lost with its device.
    virtual bool write_vertices(std::size_t range, std::span<const LitVertex> vertices) = 0;
};

// Ranges a device can draw from these vertices and indices without reading past them: each
// inside both, at most as many vertices as 16-bit indices name, every index inside its range.
bool mesh_ranges_valid(std::size_t vertex_count, std::span<const uint16_t> indices, std::span<const MeshRange> ranges);
