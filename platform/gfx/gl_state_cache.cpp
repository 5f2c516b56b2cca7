/*
 * Puts a remembered value in front of the OpenGL calls that draws make, so that asking for the
 * same value again costs a comparison and no call. Each setter hands `set` its slot in `known`,
 * the wanted value and a lambda holding the call. The slots are right only while nothing else
 * changes the same state in the context; `forget` empties them all, and each setter then calls
 * through once more.
 */
#include "platform/gfx/gl_state_cache.h"

#include <QOpenGLFunctions_3_3_Core>

namespace {

// Indexed by `Capability`, so the order must follow that enum: `blend` is 3 and picks `GL_BLEND`.
constexpr std::array<GLenum, 4> capabilities{GL_SCISSOR_TEST, GL_CULL_FACE, GL_DEPTH_TEST, GL_BLEND};

// Makes the call and keeps the value, unless the value is already the one set.
template <class Value, class Call>
void set(std::optional<Value>& cached, const Value& value, Call call) {
    // An empty optional equals no value, so the first call after `forget` goes through even for 0
    // or false.
    if (cached == value) return;
    call();
    cached = value;
}

}  // namespace

void GlStateCache::forget() { known = {}; }

void GlStateCache::enable(Capability capability, bool on) {
    const auto which = static_cast<std::size_t>(capability);
    set(known.enabled[which], on, [&] { on ? gl.glEnable(capabilities[which]) : gl.glDisable(capabilities[which]); });
}

void GlStateCache::scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    set(known.scissor_box, Rectangle{x, y, width, height}, [&] { gl.glScissor(x, y, width, height); });
}

void GlStateCache::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    set(known.viewport_box, Rectangle{x, y, width, height}, [&] { gl.glViewport(x, y, width, height); });
}

void GlStateCache::depth_range(float near_z, float far_z) {
    set(known.depths, std::array<float, 2>{near_z, far_z}, [&] { gl.glDepthRange(near_z, far_z); });
}

void GlStateCache::cull_face(GLenum face) {
    set(known.culled_face, face, [&] { gl.glCullFace(face); });
}

void GlStateCache::front_face(GLenum new_winding) {
    set(known.winding, new_winding, [&] { gl.glFrontFace(new_winding); });
}

void GlStateCache::depth_func(GLenum function) {
    set(known.depth_test, function, [&] { gl.glDepthFunc(function); });
}

void GlStateCache::depth_mask(bool writes) {
    set(known.depth_writes, writes, [&] { gl.glDepthMask(writes ? GL_TRUE : GL_FALSE); });
}

void GlStateCache::blend_func(GLenum source, GLenum destination) {
    set(known.blend_factors, std::array<GLenum, 2>{source, destination}, [&] { gl.glBlendFunc(source, destination); });
}

void GlStateCache::bind_framebuffer(GLuint framebuffer) {
    set(known.framebuffer_bound, framebuffer, [&] { gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); });
}

void GlStateCache::use_program(GLuint program) {
    set(known.program_used, program, [&] { gl.glUseProgram(program); });
}

void GlStateCache::bind_vertex_array(GLuint vertex_array) {
    set(known.vertex_array_bound, vertex_array, [&] { gl.glBindVertexArray(vertex_array); });
}

void GlStateCache::bind_array_buffer(GLuint buffer) {
    set(known.array_buffer_bound, buffer, [&] { gl.glBindBuffer(GL_ARRAY_BUFFER, buffer); });
}

void GlStateCache::bind_texture(GLuint texture) {
    // `glBindTexture` acts on the active unit, which an empty slot says nothing about. No method
    // here selects another unit, so choosing unit 0 once after `forget` is enough.
    if (!known.texture_bound) gl.glActiveTexture(GL_TEXTURE0);
    set(known.texture_bound, texture, [&] { gl.glBindTexture(GL_TEXTURE_2D, texture); });
}

void GlStateCache::bind_sampler(GLuint sampler) {
    set(known.sampler_bound, sampler, [&] { gl.glBindSampler(0, sampler); });
}

// The sampler is part of the remembered value because filters belong to it: the same filters for
// sampler 2 after sampler 1 must still be sent. Only the last sampler is kept, so alternating
// between two sends both calls each time.
void GlStateCache::sampler_filters(GLuint sampler, GLint min_filter, GLint mag_filter) {
    set(known.filters, std::array<GLint, 3>{static_cast<GLint>(sampler), min_filter, mag_filter}, [&] {
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min_filter);
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag_filter);
    });
}
