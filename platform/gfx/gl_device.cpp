#include "platform/gfx/gl_device.h"

#include "platform/gfx/gl_mesh.h"
#include "platform/gfx/gl_render_target.h"
#include "platform/gfx/gl_state_cache.h"
#include "platform/gfx/gl_surface.h"
#include "platform/gfx/gl_texture.h"
#include "platform/gfx/gl_texture_name.h"

#include <QOpenGLFunctions_3_3_Core>

#include <array>

namespace {

// OpenGL's factor for each Direct3D blend factor, from zero (1) on.
constexpr std::array<GLenum, 10> gl_blend_factors{
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
};

// OpenGL's test for each Direct3D comparison, from never (1) on.
constexpr std::array<GLenum, 8> gl_compare_functions{
    GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};

// A value outside a table acts as the state's default (checked, so no read passes its end).
template <std::size_t size>
GLenum table_entry(const std::array<GLenum, size>& table, uint32_t value, RenderState state) {
    if (value == 0 || value > size) value = render_state_defaults[state_index(state)].value;
    return table[value - 1];
}

// OpenGL's filter for point (1) and linear (2). Direct3D 7's mip filter stays at its default,
// none, so only the top level is sampled, mip-maps or not.
constexpr std::array<GLint, 2> gl_filters{GL_NEAREST, GL_LINEAR};

// Stage 0's value of a state, or its default (from a fresh state) when the shader has no such
// value: ops from disable to modulate, arguments from diffuse to texture, filters from the table.
GLint stage_value(const DeviceState& state, TextureStageState which, uint32_t first, uint32_t last) {
    static const DeviceState defaults(0, 0);
    const uint32_t value = state.stage_state(0, which);
    return static_cast<GLint>(value >= first && value <= last ? value : defaults.stage_state(0, which));
}

GLint stage_op(const DeviceState& state, TextureStageState which) {
    return stage_value(state, which, static_cast<uint32_t>(TextureOp::disable),
                       static_cast<uint32_t>(TextureOp::modulate));
}

GLint stage_argument(const DeviceState& state, TextureStageState which) {
    return stage_value(state, which, static_cast<uint32_t>(TextureArgument::diffuse),
                       static_cast<uint32_t>(TextureArgument::texture));
}

GLint stage_filter(const DeviceState& state, TextureStageState which) {
    return gl_filters[static_cast<std::size_t>(stage_value(state, which, 1, gl_filters.size()) - 1)];
}

// Direct3D's pixel centres sit on whole coordinates, OpenGL's half a pixel further on. A shade
// under half a pixel (63/128) moves them across, so that an edge on a whole coordinate takes the
// pixels right of and below it, as Direct3D's fill rule does, with no centre exactly on an edge.
// OpenGL's y runs up, so the shift in y has the other sign there.
std::array<float, 2> centre_offset(GLsizei width, GLsizei height) {
    constexpr float shift = 63.0f / 128.0f;
    auto across = [](GLsizei pixels) { return pixels > 0 ? 2.0f * shift / static_cast<float>(pixels) : 0.0f; };
    return {across(width), -across(height)};
}

std::array<float, 3> color_channels(uint32_t argb) {
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0)};
}

}  // namespace

std::unique_ptr<GlDevice> GlDevice::create(GlSurface& surface, GlRenderTarget& target) {
    auto program = FixedFunctionProgram::create(surface.functions(), surface.state());
    if (!program) return nullptr;
    return std::unique_ptr<GlDevice>(new GlDevice(surface, target, std::move(program)));
}

GlDevice::GlDevice(GlSurface& gl_surface, GlRenderTarget& render_target, std::unique_ptr<FixedFunctionProgram> shaders)
    : surface(gl_surface), target(render_target), program(std::move(shaders)),
      state(static_cast<uint32_t>(render_target.width()), static_cast<uint32_t>(render_target.height())) {}

void GlDevice::set_render_state(RenderState which, uint32_t value) { state.render_states[state_index(which)] = value; }

uint32_t GlDevice::get_render_state(RenderState which) { return state.render_state(which); }

void GlDevice::set_transform(TransformState which, const Matrix& matrix) {
    state.transforms[static_cast<std::size_t>(which)] = matrix;
}

bool GlDevice::set_viewport(const Viewport& viewport) {
    if (!state.viewport_fits(viewport)) return false;
    state.viewport = viewport;
    return true;
}

Viewport GlDevice::get_viewport() { return state.viewport; }

bool GlDevice::set_texture(uint32_t stage, const GraphicsTexture* texture) {
    if (stage >= texture_stages) return false;
    // Only stage 0 takes part in drawing.
    if (stage != 0) return true;
    std::shared_ptr<GlTextureName> name;
    if (texture != nullptr) {
        // Only a texture of this device can be drawn with; another keeps the stage as it was.
        const auto* gl_texture = dynamic_cast<const GlTexture*>(texture);
        if (gl_texture == nullptr || !gl_texture->texture_name()->made_in(surface)) return false;
        name = gl_texture->texture_name();
    }
    state.texture = texture;
    stage_texture = std::move(name);
    return true;
}

void GlDevice::set_texture_stage_state(uint32_t stage, TextureStageState which, uint32_t value) {
    if (stage < texture_stages) state.stage_states[stage][stage_state_index(which)] = value;
}

uint32_t GlDevice::get_texture_stage_state(uint32_t stage, TextureStageState which) {
    return stage < texture_stages ? state.stage_state(stage, which) : 0;
}

std::unique_ptr<GraphicsTexture> GlDevice::create_texture(uint32_t width, uint32_t height, TextureFormat format,
                                                         bool mipmap) {
    return GlTexture::create(surface.shared_from_this(), width, height, format, mipmap);
}

bool GlDevice::get_caps(DeviceCaps& caps) {
    caps.device_type = device_type_of_renderer(surface.renderer());
    return true;
}

std::unique_ptr<GraphicsMesh> GlDevice::create_mesh(std::span<const LitVertex> vertices,
                                                    std::span<const uint16_t> indices,
                                                    std::span<const MeshRange> ranges) {
    return GlMesh::create(surface.shared_from_this(), vertices, indices, ranges);
}

bool GlDevice::draw_mesh(PrimitiveType type, const GraphicsMesh& mesh, std::size_t range) {
    // Only a mesh of this device can be drawn: another's names mean nothing in this context.
    const auto* gl_mesh = dynamic_cast<const GlMesh*>(&mesh);
    if (gl_mesh == nullptr || !gl_mesh->made_in(surface) || range >= gl_mesh->range_count()) return false;
    if (!prepare_draw(VertexFormat::lit)) return false;
    const MeshRange& part = gl_mesh->range(range);
    surface.state().bind_vertex_array(gl_mesh->vertex_array());
    program->draw_indexed(type, static_cast<GLsizei>(part.index_count), part.first_index,
                          static_cast<GLint>(part.first_vertex));
    return true;
}

bool GlDevice::begin_scene() {
    if (in_scene || !surface.make_current()) return false;
    in_scene = true;
    return true;
}

bool GlDevice::end_scene() {
    if (!in_scene) return false;
    in_scene = false;
    return true;
}

bool GlDevice::draw(PrimitiveType type, const VertexStream& vertices,
                    std::optional<std::span<const uint16_t>> indices) {
    if (!drawable(vertices, indices.value_or(std::span<const uint16_t>{}))) return false;
    if (!prepare_draw(vertices.format)) return false;
    program->draw(type, vertices, indices);
    return true;
}

bool GlDevice::prepare_draw(VertexFormat format) {
    if (!surface.make_current()) return false;
    surface.state().bind_framebuffer(target.framebuffer_name());
    return apply_states(format);
}

bool GlDevice::apply_states(VertexFormat format) {
    GlStateCache& gl = surface.state();
    using Capability = GlStateCache::Capability;
    const bool pretransformed = format == VertexFormat::transformed;
    const Viewport& viewport = state.viewport;
    const auto frame_width = static_cast<GLint>(state.target_width);
    const auto frame_height = static_cast<GLint>(state.target_height);
    // The viewport fits the frame (set_viewport checks), so these stay in range. OpenGL counts
    // rows from the bottom.
    const auto x = static_cast<GLint>(viewport.x);
    const auto width = static_cast<GLsizei>(viewport.width);
    const auto height = static_cast<GLsizei>(viewport.height);
    const GLint bottom = frame_height - static_cast<GLint>(viewport.y) - height;
    gl.enable(Capability::scissor_test, true);
    gl.scissor(x, bottom, width, height);
    if (pretransformed) {
        // Screen coordinates bypass the viewport's mapping; its rectangle still clips them.
        gl.viewport(0, 0, frame_width, frame_height);
        gl.depth_range(0.0f, 1.0f);
    } else {
        gl.viewport(x, bottom, width, height);
        gl.depth_range(viewport.min_z, viewport.max_z);
    }

    const auto cull = static_cast<CullMode>(state.render_state(RenderState::cull_mode));
    const bool culled = cull == CullMode::clockwise || cull == CullMode::counter_clockwise;
    gl.enable(Capability::cull_face, culled);
    if (culled) {
        // Screen y runs down and OpenGL's window y up, but the top row is on top in both, so a
        // winding looks the same in each: the faces kept are those of the other winding.
        gl.cull_face(GL_BACK);
        gl.front_face(cull == CullMode::clockwise ? GL_CCW : GL_CW);
    }

    const bool depth_test = state.enabled(RenderState::z_enable);
    gl.enable(Capability::depth_test, depth_test);
    if (depth_test) {
        gl.depth_func(table_entry(gl_compare_functions, state.render_state(RenderState::z_function),
                                  RenderState::z_function));
    }
    gl.depth_mask(state.enabled(RenderState::z_write_enable));

    const bool blend = state.enabled(RenderState::alpha_blend_enable);
    gl.enable(Capability::blend, blend);
    if (blend) {
        gl.blend_func(
            table_entry(gl_blend_factors, state.render_state(RenderState::source_blend), RenderState::source_blend),
            table_entry(gl_blend_factors, state.render_state(RenderState::destination_blend),
                        RenderState::destination_blend));
    }

    // Lighting, the alpha test and colour keys need nothing here: the vertices come lit, the
    // alpha comparison stays at its default (always passes) and no texture has a colour key.
    FixedFunctionProgram::Inputs inputs;
    inputs.pretransformed = pretransformed;
    inputs.world_view = state.transform(TransformState::world) * state.transform(TransformState::view);
    inputs.projection = state.transform(TransformState::projection);
    inputs.target_size = {static_cast<float>(frame_width), static_cast<float>(frame_height)};
    inputs.centre_offset = pretransformed ? centre_offset(frame_width, frame_height) : centre_offset(width, height);
    inputs.fog_enable = state.enabled(RenderState::fog_enable);
    inputs.fog_linear = static_cast<FogMode>(state.render_state(RenderState::fog_vertex_mode)) == FogMode::linear;
    inputs.fog_start = state_float(state.render_state(RenderState::fog_start));
    inputs.fog_end = state_float(state.render_state(RenderState::fog_end));
    inputs.fog_color = color_channels(state.render_state(RenderState::fog_color));
    inputs.specular_enable = state.enabled(RenderState::specular_enable);
    inputs.texture = stage_texture ? stage_texture->get() : 0;
    inputs.min_filter = stage_filter(state, TextureStageState::min_filter);
    inputs.mag_filter = stage_filter(state, TextureStageState::mag_filter);
    inputs.color_op = stage_op(state, TextureStageState::color_op);
    inputs.color_arg1 = stage_argument(state, TextureStageState::color_arg1);
    inputs.color_arg2 = stage_argument(state, TextureStageState::color_arg2);
    inputs.alpha_op = stage_op(state, TextureStageState::alpha_op);
    inputs.alpha_arg1 = stage_argument(state, TextureStageState::alpha_arg1);
    inputs.alpha_arg2 = stage_argument(state, TextureStageState::alpha_arg2);
    return program->use(inputs);
}
