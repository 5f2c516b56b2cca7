/*
 * Answers device calls from a plain state record while appending them to a log, drawing nothing.
 * Setters log first and then update the state that the getters read back. Textures and meshes it
 * creates live in host memory, and a mesh draw copies its data out of such a mesh into the log.
 */
#include "platform/gfx/recording_device.h"

#include "platform/gfx/memory_mesh.h"
#include "platform/gfx/memory_texture.h"

RecordingDevice::RecordingDevice(uint32_t target_width, uint32_t target_height, DeviceType device_type)
    : current(target_width, target_height), reported_type(device_type) {}

void RecordingDevice::set_render_state(RenderState state, uint32_t value) {
    // The entry is made before the state changes; the calls below that can refuse mostly log first
    // too, so a refused request still shows up.
    log.emplace_back(RenderStateSet{state, value});
    current.render_states[state_index(state)] = value;
}

uint32_t RecordingDevice::get_render_state(RenderState state) {
    log.emplace_back(RenderStateGet{state});
    return current.render_state(state);
}

void RecordingDevice::set_transform(TransformState which, const Matrix& matrix) {
    log.emplace_back(TransformSet{which, matrix});
    current.transforms[static_cast<std::size_t>(which)] = matrix;
}

bool RecordingDevice::set_viewport(const Viewport& viewport) {
    log.emplace_back(ViewportSet{viewport});
    // A viewport that does not fit leaves the previous one in force.
    if (!current.viewport_fits(viewport)) return false;
    current.viewport = viewport;
    return true;
}

Viewport RecordingDevice::get_viewport() {
    log.emplace_back(ViewportGet{});
    return current.viewport;
}

bool RecordingDevice::set_texture(uint32_t stage, const GraphicsTexture* texture) {
    log.emplace_back(TextureSet{stage, texture});
    if (stage >= texture_stages) return false;
    // Only stage 0's texture is remembered; a set on another valid stage succeeds but shows in the
    // log alone.
    if (stage == 0) current.texture = texture;
    return true;
}

void RecordingDevice::set_texture_stage_state(uint32_t stage, TextureStageState state, uint32_t value) {
    log.emplace_back(TextureStageStateSet{stage, state, value});
    // A stage out of range is logged and otherwise ignored, since it would index past the state
    // table.
    if (stage < texture_stages) current.stage_states[stage][stage_state_index(state)] = value;
}

uint32_t RecordingDevice::get_texture_stage_state(uint32_t stage, TextureStageState state) {
    // Reads 0 for a stage out of range, and adds no log entry.
    return stage < texture_stages ? current.stage_state(stage, state) : 0;
}

std::unique_ptr<GraphicsTexture> RecordingDevice::create_texture(uint32_t width, uint32_t height, TextureFormat format,
                                                                 bool mipmap) {
    log.emplace_back(TextureCreate{width, height, format, mipmap});
    // Null has two causes: textures being refused, or a size and format that MemoryTexture cannot
    // lay out.
    if (textures_refused) return nullptr;
    return MemoryTexture::create(width, height, format);
}

bool RecordingDevice::get_caps(DeviceCaps& caps) {
    log.emplace_back(CapsGet{});
    caps.device_type = reported_type;
    return true;
}

std::unique_ptr<GraphicsMesh> RecordingDevice::create_mesh(std::span<const LitVertex> vertices,
                                                           std::span<const uint16_t> indices,
                                                           std::span<const MeshRange> ranges) {
    // Logs the vertex and index counts with a copy of the ranges, not the vertex data itself; that
    // is copied when a range is drawn.
    log.emplace_back(MeshCreate{vertices.size(), indices.size(), {ranges.begin(), ranges.end()}});
    if (meshes_refused) return nullptr;
    return MemoryMesh::create(vertices, indices, ranges);
}

bool RecordingDevice::draw_mesh(PrimitiveType type, const GraphicsMesh& mesh, std::size_t range) {
    // Only its own meshes are memory meshes.
    const auto* own = dynamic_cast<const MemoryMesh*>(&mesh);
    // A mesh of another class, or a range it does not have, is turned down before anything is
    // logged.
    if (own == nullptr || range >= own->range_count()) return false;
    const std::span<const std::byte> bytes = std::as_bytes(own->range_vertices(range));
    const std::span<const uint16_t> indices = own->range_indices(range);
    // The data is copied, so a later write_vertices on the mesh does not alter draws already
    // logged.
    DrawCall call{type, VertexFormat::lit, {bytes.begin(), bytes.end()}, std::vector<uint16_t>(indices.begin(), indices.end())};
    call.mesh = &mesh;
    call.mesh_range = range;
    log.emplace_back(std::move(call));
    return true;
}

bool RecordingDevice::begin_scene() {
    log.emplace_back(SceneBegin{});
    // Scenes do not nest: a second begin fails and leaves the first scene open.
    if (in_scene) return false;
    in_scene = true;
    return true;
}

bool RecordingDevice::end_scene() {
    log.emplace_back(SceneEnd{});
    if (!in_scene) return false;
    in_scene = false;
    return true;
}

bool RecordingDevice::draw(PrimitiveType type, const VertexStream& vertices,
                           std::optional<std::span<const uint16_t>> indices) {
    DrawCall call{type, vertices.format, {vertices.bytes.begin(), vertices.bytes.end()}, std::nullopt};
    // Absent indices stay nullopt in the log, which keeps an unindexed draw distinct from one with
    // an empty index list.
    if (indices) call.indices.emplace(indices->begin(), indices->end());
    log.emplace_back(std::move(call));
    return drawable(vertices, indices.value_or(std::span<const uint16_t>{}));
}
