#pragma once

#include "platform/gfx/device_state.h"
#include "platform/gfx/fixed_function_program.h"
#include "platform/gfx/graphics_device.h"

#include <memory>

class GlRenderTarget;
class GlSurface;
class GlTextureName;

// The device over OpenGL: it keeps the states it is given and turns them into OpenGL state and
// shader inputs at each draw, into the off-screen frame, calling OpenGL only for what changed.
class GlDevice : public GraphicsDevice {
public:
    // Null when the shaders cannot be built (the surface's context is current).
    static std::unique_ptr<GlDevice> create(GlSurface& surface, GlRenderTarget& target);

    using GraphicsDevice::set_render_state;
    void set_render_state(RenderState state, uint32_t value) override;
    uint32_t get_render_state(RenderState state) override;
    void set_transform(TransformState which, const Matrix& matrix) override;
    bool set_viewport(const Viewport& viewport) override;
    Viewport get_viewport() override;
    bool set_texture(uint32_t stage, const GraphicsTexture* texture) override;
    using GraphicsDevice::set_texture_stage_state;
    void set_texture_stage_state(uint32_t stage, TextureStageState state, uint32_t value) override;
    uint32_t get_texture_stage_state(uint32_t stage, TextureStageState state) override;
    std::unique_ptr<GraphicsTexture> create_texture(uint32_t width, uint32_t height, TextureFormat format,
                                                    bool mipmap) override;
    bool get_caps(DeviceCaps& caps) override;
    std::unique_ptr<GraphicsMesh> create_mesh(std::span<const LitVertex> vertices, std::span<const uint16_t> indices,
                                              std::span<const MeshRange> ranges) override;
    bool draw_mesh(PrimitiveType type, const GraphicsMesh& mesh, std::size_t range) override;
    bool begin_scene() override;
    bool end_scene() override;

private:
    GlDevice(GlSurface& surface, GlRenderTarget& target, std::unique_ptr<FixedFunctionProgram> program);

    bool draw(PrimitiveType type, const VertexStream& vertices,
              std::optional<std::span<const uint16_t>> indices) override;
    // False when the context cannot be made current or the shaders for these states do not build.
    bool prepare_draw(VertexFormat format);
    bool apply_states(VertexFormat format);

    GlSurface& surface;
    GlRenderTarget& target;
    std::unique_ptr<FixedFunctionProgram> program;
    DeviceState state;
    // Stage 0's texture, held until another is set, so that it draws even after its owner let it go.
    std::shared_ptr<GlTextureName> stage_texture;
    bool in_scene = false;
};
