#pragma once

#include "platform/gfx/device_call.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/graphics_device.h"

#include <vector>

// A device that draws nothing: it keeps the state a device keeps, answers as one would, and logs
// every call with its data, so that tests can see what the video code asked for.
class RecordingDevice : public GraphicsDevice {
public:
    explicit RecordingDevice(uint32_t target_width = 640, uint32_t target_height = 480,
                             DeviceType device_type = DeviceType::hardware_tnl);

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
    // A MemoryTexture, unless textures are refused.
    std::unique_ptr<GraphicsTexture> create_texture(uint32_t width, uint32_t height, TextureFormat format,
                                                    bool mipmap) override;
    bool get_caps(DeviceCaps& caps) override;
    // A MemoryMesh, unless meshes are refused.
    std::unique_ptr<GraphicsMesh> create_mesh(std::span<const LitVertex> vertices, std::span<const uint16_t> indices,
                                              std::span<const MeshRange> ranges) override;
    // Logged as a draw of the range's vertices and indices that names the mesh and range.
    bool draw_mesh(PrimitiveType type, const GraphicsMesh& mesh, std::size_t range) override;
    bool begin_scene() override;
    bool end_scene() override;

    const std::vector<DeviceCall>& calls() const { return log; }
    void clear_calls() { log.clear(); }
    const DeviceState& state() const { return current; }
    // From now on create_texture fails, as on a device out of texture memory.
    void refuse_textures() { textures_refused = true; }
    // From now on create_mesh fails, as on a device out of memory for vertex buffers.
    void refuse_meshes() { meshes_refused = true; }

    // The logged calls of one kind, in order.
    template <class Call>
    std::vector<Call> calls_of() const {
        std::vector<Call> result;
        for (const DeviceCall& call : log) {
            if (const Call* match = std::get_if<Call>(&call)) result.push_back(*match);
        }
        return result;
    }

private:
    bool draw(PrimitiveType type, const VertexStream& vertices,
              std::optional<std::span<const uint16_t>> indices) override;

    DeviceState current;
    DeviceType reported_type;
    bool in_scene = false;
    bool textures_refused = false;
    bool meshes_refused = false;
    std::vector<DeviceCall> log;
};
