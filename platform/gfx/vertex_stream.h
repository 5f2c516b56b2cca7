#pragma once

#include "platform/gfx/lit_vertex.h"
#include "platform/gfx/transformed_vertex.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Direct3D's primitive type codes for the primitives the video code draws.
enum class PrimitiveType : uint8_t { line_list = 2, triangle_list = 4, triangle_fan = 6 };

enum class VertexFormat : uint32_t {
    transformed = TransformedVertex::format,
    lit = LitVertex::format,
};

// The vertices of one draw call as the device sees them: 32 bytes each, in one of the two formats.
struct VertexStream {
    static constexpr std::size_t stride = 32;
    // One call takes at most as many vertices as a 16-bit index can name.
    static constexpr std::size_t max_vertices = 0xFFFF;

    VertexFormat format;
    std::span<const std::byte> bytes;

    std::size_t count() const { return bytes.size() / stride; }

    static VertexStream of(std::span<const TransformedVertex> vertices) {
        return {VertexFormat::transformed, std::as_bytes(vertices)};
    }
    static VertexStream of(std::span<const LitVertex> vertices) { return {VertexFormat::lit, std::as_bytes(vertices)}; }
};

// A draw the device can make without reading past its vertices: a bounded count, and every
// index naming one of them.
bool drawable(const VertexStream& vertices, std::span<const uint16_t> indices);
