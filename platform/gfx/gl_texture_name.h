#pragma once

#include <qopengl.h>

#include <memory>

class GlSurface;

// One OpenGL texture name, deleted in its own context when the last holder lets it go. A texture
// holds it, and so does the device while the texture is set on a stage, as Direct3D held a
// reference to a set texture. Once the context is gone its names have gone with it.
class GlTextureName {
public:
    // Generates the name; the surface's context is current.
    explicit GlTextureName(const std::shared_ptr<GlSurface>& surface);
    ~GlTextureName();
    GlTextureName(const GlTextureName&) = delete;
    GlTextureName& operator=(const GlTextureName&) = delete;

    GLuint get() const { return name; }
    bool made_in(const GlSurface& surface) const;

private:
    std::weak_ptr<GlSurface> owner;
    GLuint name = 0;
};
