/*
 * Draws with shaders that reproduce the fixed-function pipeline, building one program per
 * combination of switches. A draw goes through `use`, which finds or builds the program, uploads
 * the changed uniforms and binds texture and sampler, and then through `draw` or `draw_indexed`,
 * which rely on what `use` left bound. `draw` streams its data through the shared buffers, while
 * `draw_indexed` reads the buffers of the vertex array its caller has bound. Program, texture,
 * sampler and buffer bindings during draws go through the state cache, which has to agree with the
 * context.
 */
#include "platform/gfx/fixed_function_program.h"

#include "platform/debug_output.h"
#include "platform/gfx/gl_state_cache.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// The shaders' switches come as constants ahead of their text (see `switch_lines`), so that each
// program holds only the paths its draws take: the software renderer runs every path of a shader
// for every pixel, chosen or not.

// Both vertex formats are 32 bytes with their colours and texel pair at the same offsets; the
// first 16 bytes are x, y, z and either the reciprocal w or an unused word.
constexpr const char* vertex_source = R"(
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 diffuse_bytes;
layout(location = 2) in vec4 specular_bytes;
layout(location = 3) in vec2 texel;

uniform mat4 world_view;
uniform mat4 projection;
uniform vec2 target_size;
uniform vec2 centre_offset;
uniform float fog_start;
uniform float fog_end;

out vec4 diffuse;
out vec4 specular;
out vec2 uv;
out float fog;

float linear_fog(float depth) {
    float range = fog_end - fog_start;
    if (range == 0.0) return depth < fog_end ? 1.0 : 0.0;
    return clamp((fog_end - depth) / range, 0.0, 1.0);
}

void main() {
    // The colours are 0xAARRGGBB words, so their bytes arrive blue first.
    diffuse = diffuse_bytes.zyxw;
    specular = specular_bytes.zyxw;
    uv = texel;
    if (pretransformed) {
        float w = position.w > 0.0 ? 1.0 / position.w : 1.0;
        vec2 device = vec2(position.x, target_size.y - position.y) / target_size * 2.0 - 1.0 + centre_offset;
        gl_Position = vec4(device * w, (position.z * 2.0 - 1.0) * w, w);
        // Such vertices bring their own fog amount.
        fog = specular.a;
    } else {
        // The matrices arrive row by row, so they stand transposed here and multiply from the left.
        vec4 eye = world_view * vec4(position.xyz, 1.0);
        vec4 clip = projection * eye;
        clip.xy += centre_offset * clip.w;
        // Depth runs 0..w in clip space here and -w..w in OpenGL's.
        clip.z = clip.z * 2.0 - clip.w;
        gl_Position = clip;
        fog = fog_linear ? linear_fog(eye.z) : specular.a;
    }
}
)";

// Stage 0 only: the later stages are off. Its current colour is the diffuse colour, so
// "current" and "diffuse" name the same argument. A disabled colour op turns the stage off,
// alpha too, and the diffuse colour passes through.
constexpr const char* fragment_source = R"(
in vec4 diffuse;
in vec4 specular;
in vec2 uv;
in float fog;

uniform vec3 fog_color;
uniform sampler2D stage_texture;

out vec4 colour;

const int op_disable = 1;
const int op_select_arg1 = 2;
const int op_select_arg2 = 3;
const int op_modulate = 4;
const int arg_texture = 2;

vec4 argument(int which, vec4 texel) { return which == arg_texture ? texel : diffuse; }

vec4 combined(int op, int arg1, int arg2, vec4 texel) {
    vec4 first = argument(arg1, texel);
    vec4 second = argument(arg2, texel);
    if (op == op_select_arg1) return first;
    if (op == op_select_arg2) return second;
    if (op == op_modulate) return first * second;
    return diffuse;
}

void main() {
    // A stage without a texture reads as opaque white.
    vec4 texel = textured ? texture(stage_texture, uv) : vec4(1.0);
    vec4 stage = diffuse;
    if (color_op != op_disable) {
        stage.rgb = combined(color_op, color_arg1, color_arg2, texel).rgb;
        stage.a = combined(alpha_op, alpha_arg1, alpha_arg2, texel).a;
    }
    vec3 rgb = stage.rgb;
    if (specular_enable) rgb = min(rgb + specular.rgb, vec3(1.0));
    if (fog_enable) rgb = mix(fog_color, rgb, fog);
    colour = vec4(rgb, stage.a);
}
)";

// The shader's numbers for the ops and arguments.
static_assert(static_cast<int>(TextureOp::disable) == 1 && static_cast<int>(TextureOp::select_arg1) == 2 &&
              static_cast<int>(TextureOp::select_arg2) == 3 && static_cast<int>(TextureOp::modulate) == 4);
static_assert(static_cast<int>(TextureArgument::texture) == 2);

// The switch has no default, so a compiler can warn when a new enumerator is left out; the return
// after it only serves values outside the enumeration.
constexpr GLenum gl_primitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::line_list: return GL_LINES;
    case PrimitiveType::triangle_list: return GL_TRIANGLES;
    case PrimitiveType::triangle_fan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

std::string shader_log(QOpenGLFunctions_3_3_Core& gl, GLuint shader) {
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length OpenGL reports counts the terminating null and is 0 when there is no log; the
    // minimum of 1 keeps the buffer non-empty even then.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl.glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text;
}

// Returns a shader the caller has to delete, or 0 on failure, a name OpenGL never gives to a
// shader. The log has to be read before the failed shader is deleted.
GLuint compiled(QOpenGLFunctions_3_3_Core& gl, GLenum kind, const std::string& source) {
    const GLuint shader = gl.glCreateShader(kind);
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        debug_output("shader does not compile: " + shader_log(gl, shader) + "\n");
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Writes one line of GLSL, such as "const bool textured = true;". The argument's type picks the
// overload, so a switch has to have the type that the shader text compares it as.
std::string constant(const char* name, bool value) {
    return std::string("const bool ") + name + (value ? " = true;\n" : " = false;\n");
}

std::string constant(const char* name, GLint value) {
    return std::string("const int ") + name + " = " + std::to_string(value) + ";\n";
}

void upload_matrix(QOpenGLFunctions_3_3_Core& gl, GLint location, const Matrix& matrix) {
    // With GL_FALSE OpenGL takes each group of four floats as a column, so the rows of `m` become
    // columns. The shader's matrix-times-vector order depends on this; asking for a transpose here
    // would break it.
    gl.glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m[0].data());
}

// Uploads one input when it differs from what the uniform holds (or nothing is known yet).
template <class Value, class Upload>
void update(const std::optional<FixedFunctionProgram::Inputs>& uploaded, const FixedFunctionProgram::Inputs& inputs,
            Value FixedFunctionProgram::Inputs::*field, Upload upload) {
    if (!uploaded || (*uploaded).*field != inputs.*field) upload(inputs.*field);
}

}  // namespace

// The values are listed in the order in which `Switches` declares its fields, so a field added or
// moved there has to be moved here too. The texture counts only as present or absent: draws with
// textures 5 and 9 share a program. Matrices, fog distances and filters are left out because they
// change no path in the shaders.
FixedFunctionProgram::Switches FixedFunctionProgram::switches_of(const Inputs& inputs) {
    return {inputs.pretransformed, inputs.fog_linear,  inputs.fog_enable, inputs.specular_enable,
            inputs.texture != 0,   inputs.color_op,    inputs.color_arg1, inputs.color_arg2,
            inputs.alpha_op,       inputs.alpha_arg1,  inputs.alpha_arg2};
}

std::string FixedFunctionProgram::switch_lines(const Switches& switches, GLenum kind) {
    // GLSL wants the version directive before anything but comments and blank space, so it leads
    // and the constants follow it.
    std::string lines = "#version 330 core\n";
    // Each shader gets only the constants its own text uses, under exactly the names used there.
    if (kind == GL_VERTEX_SHADER) {
        lines += constant("pretransformed", switches.pretransformed);
        lines += constant("fog_linear", switches.fog_linear);
        return lines;
    }
    lines += constant("fog_enable", switches.fog_enable);
    lines += constant("specular_enable", switches.specular_enable);
    lines += constant("textured", switches.textured);
    lines += constant("color_op", switches.color_op);
    lines += constant("color_arg1", switches.color_arg1);
    lines += constant("color_arg2", switches.color_arg2);
    lines += constant("alpha_op", switches.alpha_op);
    lines += constant("alpha_arg1", switches.alpha_arg1);
    lines += constant("alpha_arg2", switches.alpha_arg2);
    return lines;
}

std::unique_ptr<FixedFunctionProgram> FixedFunctionProgram::create(QOpenGLFunctions_3_3_Core& gl,
                                                                   GlStateCache& state) {
    // The constructor is private, so `std::make_unique` could not call it.
    std::unique_ptr<FixedFunctionProgram> result(new FixedFunctionProgram(gl, state));
    // The shaders are built now for the draws' usual switches, so that a context whose driver
    // cannot build them is refused when it is made.
    const bool built = result->build() && result->variant(switches_of(Inputs{})) != nullptr;
    // Building bound the vertex array behind the cache's back.
    state.forget();
    if (!built) return nullptr;
    return result;
}

// Needs the target vertex array and array buffer bound beforehand, since each pointer call records
// the buffer bound at that moment. The fields fill the 32 bytes: four floats at 0, two four-byte
// colours at 16 and 20, two floats at 24. The colours are normalised, so a byte of 255 reaches the
// shader as 1.0.
void FixedFunctionProgram::describe_vertices(QOpenGLFunctions_3_3_Core& gl) {
    constexpr auto stride = static_cast<GLsizei>(VertexStream::stride);
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(0));
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(20));
    gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(24));
    for (GLuint attribute = 0; attribute < 4; ++attribute) gl.glEnableVertexAttribArray(attribute);
}

bool FixedFunctionProgram::build() {
    // The sampler keeps OpenGL's repeat wrapping, which is Direct3D's default address mode.
    gl.glGenSamplers(1, &sampler);

    gl.glGenVertexArrays(1, &vertex_array);
    // The vertex array comes first because the index buffer binding and the attribute layout below
    // are stored in it; `draw` later gets both back by binding this one object.
    gl.glBindVertexArray(vertex_array);
    gl.glGenBuffers(1, &vertex_buffer);
    gl.glGenBuffers(1, &index_buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    describe_vertices(gl);
    return gl.glGetError() == GL_NO_ERROR;
}

// The returned pointer is good only until another combination is built, as that may move the
// list's elements. A failure is not stored, so asking again for the same switches compiles again.
FixedFunctionProgram::Variant* FixedFunctionProgram::variant(const Switches& switches) {
    // A frame uses a handful of combinations, and draws of one kind come in runs.
    if (last_variant != nullptr && last_variant->switches == switches) return last_variant;
    for (Variant& known : variants) {
        if (known.switches == switches) return last_variant = &known;
    }
    const GLuint vertex_shader =
        compiled(gl, GL_VERTEX_SHADER, switch_lines(switches, GL_VERTEX_SHADER) + vertex_source);
    const GLuint fragment_shader =
        compiled(gl, GL_FRAGMENT_SHADER, switch_lines(switches, GL_FRAGMENT_SHADER) + fragment_source);
    // One of the two may have compiled, so whichever exists is deleted before giving up.
    if (vertex_shader == 0 || fragment_shader == 0) {
        if (vertex_shader != 0) gl.glDeleteShader(vertex_shader);
        if (fragment_shader != 0) gl.glDeleteShader(fragment_shader);
        return nullptr;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex_shader);
    gl.glAttachShader(program, fragment_shader);
    gl.glLinkProgram(program);
    // Deleting an attached shader only marks it; it goes when the program does, so nothing has to
    // remember the shader names.
    gl.glDeleteShader(vertex_shader);
    gl.glDeleteShader(fragment_shader);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        debug_output("shaders do not link.\n");
        gl.glDeleteProgram(program);
        return nullptr;
    }
    // A uniform that the constants leave unused may have location -1, for example `world_view` in
    // a pretransformed variant. OpenGL ignores uploads to -1, so `use` needs no check for it.
    auto location = [this, program](const char* name) { return gl.glGetUniformLocation(program, name); };
    const Uniforms uniforms{location("world_view"),  location("projection"), location("target_size"),
                            location("centre_offset"), location("fog_start"), location("fog_end"),
                            location("fog_color")};
    // `glUniform1i` acts on the current program, so the new one has to be in use first. Texture
    // unit 0 is set just once because uniform values stay with their program.
    state.use_program(program);
    gl.glUniform1i(location("stage_texture"), 0);
    variants.push_back({switches, program, uniforms, std::nullopt});
    // The list only grows, but a push may move its elements.
    last_variant = nullptr;
    return &variants.back();
}

// Has to succeed before a draw that relies on these inputs; on false, the program, texture and
// sampler bindings have not been changed for them.
bool FixedFunctionProgram::use(const Inputs& inputs) {
    Variant* chosen = variant(switches_of(inputs));
    if (chosen == nullptr) return false;
    state.use_program(chosen->program);
    std::optional<Inputs>& uploaded = chosen->uploaded;
    // One comparison skips all the uniform checks when nothing changed. A change of texture or
    // filter alone does enter the block, but then no uniform is uploaded and only the record is
    // renewed.
    if (!uploaded || *uploaded != inputs) {
        const Uniforms& uniforms = chosen->uniforms;
        // Each helper takes a location and returns the function that `update` calls with the new
        // value, and only when the field differs.
        auto as_float = [this](GLint location) { return [this, location](float value) { gl.glUniform1f(location, value); }; };
        auto as_matrix = [this](GLint location) {
            return [this, location](const Matrix& matrix) { upload_matrix(gl, location, matrix); };
        };
        auto as_pair = [this](GLint location) {
            return [this, location](const std::array<float, 2>& pair) { gl.glUniform2f(location, pair[0], pair[1]); };
        };
        update(uploaded, inputs, &Inputs::world_view, as_matrix(uniforms.world_view));
        update(uploaded, inputs, &Inputs::projection, as_matrix(uniforms.projection));
        update(uploaded, inputs, &Inputs::target_size, as_pair(uniforms.target_size));
        update(uploaded, inputs, &Inputs::centre_offset, as_pair(uniforms.centre_offset));
        update(uploaded, inputs, &Inputs::fog_start, as_float(uniforms.fog_start));
        update(uploaded, inputs, &Inputs::fog_end, as_float(uniforms.fog_end));
        update(uploaded, inputs, &Inputs::fog_color, [this, &uniforms](const std::array<float, 3>& color) {
            gl.glUniform3f(uniforms.fog_color, color[0], color[1], color[2]);
        });
        // Recorded after the updates, which compare against the previous values; done earlier, it
        // would make every field look unchanged.
        uploaded = inputs;
    }
    // Texture and sampler belong to the context, not to the program, so another variant's draw may
    // have changed them even when this variant's inputs are the same. They are therefore set
    // outside the block above.
    state.bind_texture(inputs.texture);
    state.bind_sampler(sampler);
    state.sampler_filters(sampler, inputs.min_filter, inputs.mag_filter);
    return true;
}

void FixedFunctionProgram::draw(PrimitiveType type, const VertexStream& vertices,
                                std::optional<std::span<const uint16_t>> indices) {
    // Also brings back `index_buffer`, which the index upload below writes to through the vertex
    // array's binding.
    state.bind_vertex_array(vertex_array);
    state.bind_array_buffer(vertex_buffer);
    // Gives the buffer a fresh store for each draw, so the driver need not wait for earlier draws
    // that still read the old contents. The attribute layout refers to the buffer's name and stays
    // valid.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.bytes.size()), vertices.bytes.data(),
                    GL_STREAM_DRAW);
    // Only an absent list draws the vertices in order; a list that is present but empty draws
    // nothing.
    if (!indices) {
        gl.glDrawArrays(gl_primitive(type), 0, static_cast<GLsizei>(vertices.count()));
        return;
    }
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size_bytes()), indices->data(),
                    GL_STREAM_DRAW);
    // With an index buffer bound, the last argument is a byte offset, so null means its first
    // index.
    gl.glDrawElements(gl_primitive(type), static_cast<GLsizei>(indices->size()), GL_UNSIGNED_SHORT, nullptr);
}

// Binds nothing itself: the program comes from `use`, the vertex array from the caller.
void FixedFunctionProgram::draw_indexed(PrimitiveType type, GLsizei index_count, std::size_t first_index,
                                        GLint first_vertex) {
    // The offset is in bytes, so `first_index` 6 becomes 12. `first_vertex` is added to each index
    // after it is read: index 2 with `first_vertex` 100 fetches vertex 102, which lets 16-bit
    // indices reach vertices past 65535.
    gl.glDrawElementsBaseVertex(gl_primitive(type), index_count, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(first_index * sizeof(uint16_t)), first_vertex);
}
