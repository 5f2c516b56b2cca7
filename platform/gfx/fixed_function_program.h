#pragma once

#include "platform/gfx/matrix.h"
#include "platform/gfx/texture_stage_state.h"
#include "platform/gfx/vertex_stream.h"

#include <qopengl.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class GlStateCache;
class QOpenGLFunctions_3_3_Core;

// The shader pair that does what the fixed-function pipeline did for the states in use, with the
// vertex buffers it draws from. The pair is built as a program of its own for each combination
// of switches the draws use (see `Switches`), on first use.
class FixedFunctionProgram {
public:
    // What one draw needs besides its vertices, worked out from the device's states.
    struct Inputs {
        bool pretransformed = false;
        Matrix world_view = Matrix::identity();
        Matrix projection = Matrix::identity();
        std::array<float, 2> target_size{};
        // Shift in OpenGL's device coordinates that puts pixel centres where Direct3D has them.
        std::array<float, 2> centre_offset{};
        bool fog_enable = false;
        bool fog_linear = false;
        float fog_start = 0.0f;
        float fog_end = 1.0f;
        std::array<float, 3> fog_color{};
        bool specular_enable = false;
        // Stage 0: its texture (0 for none, which reads as opaque white), its filters and how it
        // combines texture and diffuse colour. Ops and arguments are the values of TextureOp and
        // TextureArgument that the shader knows.
        GLuint texture = 0;
        GLint min_filter = GL_NEAREST;
        GLint mag_filter = GL_NEAREST;
        GLint color_op = static_cast<GLint>(TextureOp::modulate);
        GLint color_arg1 = static_cast<GLint>(TextureArgument::texture);
        GLint color_arg2 = static_cast<GLint>(TextureArgument::current);
        GLint alpha_op = static_cast<GLint>(TextureOp::select_arg1);
        GLint alpha_arg1 = static_cast<GLint>(TextureArgument::texture);
        GLint alpha_arg2 = static_cast<GLint>(TextureArgument::current);

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    // Null when the shaders do not build (the compiler's log goes to the debug output).
    static std::unique_ptr<FixedFunctionProgram> create(QOpenGLFunctions_3_3_Core& gl, GlStateCache& state);

    // How the shader reads the 32-byte vertices of the array buffer bound to the bound vertex array.
    static void describe_vertices(QOpenGLFunctions_3_3_Core& gl);

    // Sets only the inputs that differ from the last draw's with the same switches; false when
    // the program for these inputs does not build.
    bool use(const Inputs& inputs);
    void draw(PrimitiveType type, const VertexStream& vertices, std::optional<std::span<const uint16_t>> indices);
    // Indices from `first_index` on in the bound vertex array's index buffer, counting from
    // `first_vertex` of its vertices.
    void draw_indexed(PrimitiveType type, GLsizei index_count, std::size_t first_index, GLint first_vertex);

private:
    // What decides which paths of the shaders a draw takes; each combination is its own program.
    struct Switches {
        bool pretransformed;
        bool fog_linear;
        bool fog_enable;
        bool specular_enable;
        bool textured;
        GLint color_op;
        GLint color_arg1;
        GLint color_arg2;
        GLint alpha_op;
        GLint alpha_arg1;
        GLint alpha_arg2;
        friend bool operator==(const Switches&, const Switches&) = default;
    };
    struct Uniforms {
        GLint world_view;
        GLint projection;
        GLint target_size;
        GLint centre_offset;
        GLint fog_start;
        GLint fog_end;
        GLint fog_color;
    };
    struct Variant {
        Switches switches;
        GLuint program;
        Uniforms uniforms;
        // What the program's uniforms hold: none until its first draw sets them all. Nothing but
        // these draws sets them, so they stay known from one frame to the next.
        std::optional<Inputs> uploaded;
    };

    static Switches switches_of(const Inputs& inputs);
    // The shader text's first lines for a combination: the version and the switches as constants.
    static std::string switch_lines(const Switches& switches, GLenum kind);

    FixedFunctionProgram(QOpenGLFunctions_3_3_Core& functions, GlStateCache& state_cache)
        : gl(functions), state(state_cache) {}
    // The vertex buffers and the sampler, which every program shares.
    bool build();
    // Built on first use; null when it does not build (the log goes to the debug output).
    Variant* variant(const Switches& switches);

    // The objects belong to the one context and are freed with it.
    QOpenGLFunctions_3_3_Core& gl;
    GlStateCache& state;
    std::vector<Variant> variants;
    Variant* last_variant = nullptr;
    GLuint vertex_array = 0;
    GLuint vertex_buffer = 0;
    GLuint index_buffer = 0;
    // Stage 0's filters, apart from any texture's own parameters.
    GLuint sampler = 0;
};
