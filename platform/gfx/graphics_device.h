#pragma once

#include "platform/gfx/device_caps.h"
#include "platform/gfx/graphics_mesh.h"
#include "platform/gfx/graphics_texture.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/render_state.h"
#include "platform/gfx/texture_stage_state.h"
#include "platform/gfx/vertex_stream.h"
#include "platform/gfx/viewport.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

// The drawing device, standing where the video code had its Direct3D 7 device: render states,
// texture stage states, transforms, viewport, textures, scenes and primitives. Calls report failure as
// Direct3D's did, by their result.
class GraphicsDevice {
public:
    static constexpr uint32_t texture_stages = texture_stage_count;

    virtual ~GraphicsDevice() = default;

    virtual void set_render_state(RenderState state, uint32_t value) = 0;
    template <class Value>
        requires std::is_enum_v<Value>
    void set_render_state(RenderState state, Value value) {
        set_render_state(state, static_cast<uint32_t>(value));
    }
    // A float state takes the float's bits (float_state); a bare float would be cut to an integer.
    template <std::floating_point Value>
    void set_render_state(RenderState state, Value value) = delete;
    virtual uint32_t get_render_state(RenderState state) = 0;

    virtual void set_transform(TransformState which, const Matrix& matrix) = 0;
    // False, keeping the viewport, when the rectangle reaches outside the render target.
    virtual bool set_viewport(const Viewport& viewport) = 0;
    virtual Viewport get_viewport() = 0;
    // Null leaves the stage without a texture; it then reads as opaque white.
    virtual bool set_texture(uint32_t stage, const GraphicsTexture* texture) = 0;
    // A stage beyond the last is ignored (and reads as 0).
    virtual void set_texture_stage_state(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    template <class Value>
        requires std::is_enum_v<Value>
    void set_texture_stage_state(uint32_t stage, TextureStageState state, Value value) {
        set_texture_stage_state(stage, state, static_cast<uint32_t>(value));
    }
    virtual uint32_t get_texture_stage_state(uint32_t stage, TextureStageState state) = 0;
    // A texture of exactly this size, as D3DXCreateTexture made them without a palette; null when
    // the device cannot make it. Mip-maps only when asked for.
    virtual std::unique_ptr<GraphicsTexture> create_texture(uint32_t width, uint32_t height, TextureFormat format,
                                                            bool mipmap) = 0;
    virtual bool get_caps(DeviceCaps& caps) = 0;
    // Geometry kept on the device from now on; null when the ranges are not valid for the
    // vertices and indices (mesh_ranges_valid) or the device cannot hold them.
    virtual std::unique_ptr<GraphicsMesh> create_mesh(std::span<const LitVertex> vertices,
                                                      std::span<const uint16_t> indices,
                                                      std::span<const MeshRange> ranges) = 0;

    virtual bool begin_scene() = 0;
    virtual bool end_scene() = 0;

    bool draw_primitive(PrimitiveType type, std::span<const TransformedVertex> vertices) {
        return draw(type, VertexStream::of(vertices), std::nullopt);
    }
    bool draw_primitive(PrimitiveType type, std::span<const LitVertex> vertices) {
        return draw(type, VertexStream::of(vertices), std::nullopt);
    }
    bool draw_indexed_primitive(PrimitiveType type, std::span<const TransformedVertex> vertices,
                                std::span<const uint16_t> indices) {
        return draw(type, VertexStream::of(vertices), indices);
    }
    bool draw_indexed_primitive(PrimitiveType type, std::span<const LitVertex> vertices,
                                std::span<const uint16_t> indices) {
        return draw(type, VertexStream::of(vertices), indices);
    }

    // One range of a mesh of this device, drawn as draw_indexed_primitive would draw its vertices
    // and indices; false, drawing nothing, for a range the mesh does not have or another's mesh.
    virtual bool draw_mesh(PrimitiveType type, const GraphicsMesh& mesh, std::size_t range) = 0;

private:
    // Without indices the vertices are drawn in order.
    virtual bool draw(PrimitiveType type, const VertexStream& vertices,
                      std::optional<std::span<const uint16_t>> indices) = 0;
};
