/*
 * Uploads a mesh once into static vertex and index buffers recorded by one vertex array, and later
 * rewrites the vertices of single ranges in place. The mesh holds its surface weakly, so every use
 * of its names first locks that surface and makes its context current.
 */
#include "platform/gfx/gl_mesh.h"

#include "platform/gfx/fixed_function_program.h"
#include "platform/gfx/gl_surface.h"

#include <QOpenGLFunctions_3_3_Core>

std::unique_ptr<GlMesh> GlMesh::create(const std::shared_ptr<GlSurface>& surface, std::span<const LitVertex> vertices,
                                       std::span<const uint16_t> indices, std::span<const MeshRange> ranges) {
    if (!mesh_ranges_valid(vertices.size(), indices, ranges) || !surface->make_current()) return nullptr;
    std::unique_ptr<GlMesh> mesh(new GlMesh(surface, ranges));
    QOpenGLFunctions_3_3_Core& gl = surface->functions();
    surface->clear_errors();
    gl.glGenVertexArrays(1, &mesh->array);
    gl.glGenBuffers(1, &mesh->vertex_buffer);
    gl.glGenBuffers(1, &mesh->index_buffer);
    gl.glBindVertexArray(mesh->array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, mesh->vertex_buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound before this call. The array
    // buffer is not recorded that way: attribute pointers take whichever one is bound when they
    // are set.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->index_buffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                    GL_STATIC_DRAW);
    FixedFunctionProgram::describe_vertices(gl);
    // The binds above went straight to OpenGL, so what the state cache remembers no longer holds.
    surface->state().forget();
    // Returning null destroys the mesh, and its destructor deletes the names. Errors were cleared
    // before the first call, so one found here comes from this upload.
    if (gl.glGetError() != GL_NO_ERROR) return nullptr;
    return mesh;
}

GlMesh::GlMesh(const std::shared_ptr<GlSurface>& surface, std::span<const MeshRange> mesh_ranges)
    : owner(surface), ranges(mesh_ranges.begin(), mesh_ranges.end()) {}

GlMesh::~GlMesh() {
    const std::shared_ptr<GlSurface> surface = owner.lock();
    // A context that cannot be made current any more keeps the names until it goes itself.
    if (!surface || !surface->make_current()) return;
    QOpenGLFunctions_3_3_Core& gl = surface->functions();
    gl.glDeleteVertexArrays(1, &array);
    gl.glDeleteBuffers(1, &vertex_buffer);
    gl.glDeleteBuffers(1, &index_buffer);
    surface->state().forget();
}

bool GlMesh::write_vertices(std::size_t range, std::span<const LitVertex> vertices) {
    if (range >= ranges.size() || vertices.size() > ranges[range].vertex_count) return false;
    const std::shared_ptr<GlSurface> surface = owner.lock();
    if (!surface || !surface->valid() || !surface->make_current()) return false;
    surface->state().bind_array_buffer(vertex_buffer);
    // Fewer vertices than the range holds leave its tail as it was. A range with first_vertex 100
    // is written from byte 100 * sizeof(LitVertex).
    surface->functions().glBufferSubData(GL_ARRAY_BUFFER,
                                         static_cast<GLintptr>(ranges[range].first_vertex * sizeof(LitVertex)),
                                         static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
    return true;
}

bool GlMesh::made_in(const GlSurface& surface) const {
    // An expired owner locks to null, which equals no surface's address, so the answer is then
    // false.
    const std::shared_ptr<GlSurface> made = owner.lock();
    return made.get() == &surface;
}
