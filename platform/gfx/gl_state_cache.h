#pragma once

#include <qopengl.h>

#include <array>
#include <cstddef>
#include <optional>

class QOpenGLFunctions_3_3_Core;

// The OpenGL state that the device's draws set, as they last set it in one context, so that a draw
// makes only the calls that change something. Whatever else changes any of it (clearing, showing
// or reading the frame; making, filling or deleting a texture or a mesh) calls `forget`, and the
// next draw sets all of it again.
class GlStateCache {
public:
    // The capabilities the device turns on and off.
    enum class Capability : uint8_t { scissor_test, cull_face, depth_test, blend };

    explicit GlStateCache(QOpenGLFunctions_3_3_Core& functions) : gl(functions) {}

    void forget();

    void enable(Capability capability, bool on);
    void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void depth_range(float near_z, float far_z);
    void cull_face(GLenum face);
    void front_face(GLenum winding);
    void depth_func(GLenum function);
    void depth_mask(bool writes);
    void blend_func(GLenum source, GLenum destination);
    void bind_framebuffer(GLuint framebuffer);
    void use_program(GLuint program);
    void bind_vertex_array(GLuint vertex_array);
    void bind_array_buffer(GLuint buffer);
    // Texture unit 0, the only one drawn with.
    void bind_texture(GLuint texture);
    void bind_sampler(GLuint sampler);
    void sampler_filters(GLuint sampler, GLint min_filter, GLint mag_filter);

private:
    using Rectangle = std::array<GLint, 4>;

    // Each value as last set; none while it is not known.
    struct Known {
        std::array<std::optional<bool>, 4> enabled;
        std::optional<Rectangle> scissor_box;
        std::optional<Rectangle> viewport_box;
        std::optional<std::array<float, 2>> depths;
        std::optional<GLenum> culled_face;
        std::optional<GLenum> winding;
        std::optional<GLenum> depth_test;
        std::optional<bool> depth_writes;
        std::optional<std::array<GLenum, 2>> blend_factors;
        std::optional<GLuint> framebuffer_bound;
        std::optional<GLuint> program_used;
        std::optional<GLuint> vertex_array_bound;
        std::optional<GLuint> array_buffer_bound;
        std::optional<GLuint> texture_bound;
        std::optional<GLuint> sampler_bound;
        std::optional<std::array<GLint, 3>> filters;  // sampler, min, mag
    };

    QOpenGLFunctions_3_3_Core& gl;
    Known known;
};
