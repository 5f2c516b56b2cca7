#include "platform/gfx/gl_texture.h"

#include "platform/gfx/gl_surface.h"
#include "platform/gfx/gl_texture_name.h"
#include "platform/gfx/texture_layout.h"

#include <QOpenGLFunctions_3_3_Core>

namespace {

// Errors left by earlier calls must not be taken for this texture's.
void clear_errors(QOpenGLFunctions_3_3_Core& gl) {
    while (gl.glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

std::unique_ptr<GlTexture> GlTexture::create(const std::shared_ptr<GlSurface>& surface, uint32_t width,
                                             uint32_t height, TextureFormat requested, bool mipmap) {
    const TextureFormat format = granted_format(requested, surface->has_extension("GL_EXT_texture_compression_s3tc"));
    const std::optional<TextureLayout> layout = TextureLayout::of(width, height, format);
    const std::optional<GlTexelFormat> texels =
        GlTexelFormat::of(format, surface->has_extension("GL_ARB_ES2_compatibility"));
    if (!layout || !texels || width == 0 || height == 0 || !surface->make_current()) return nullptr;
    GLint largest = 0;
    surface->functions().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > static_cast<uint32_t>(largest) || height > static_cast<uint32_t>(largest)) return nullptr;

    const SurfaceDescription description{width, height, layout->pitch, layout->pixel_format};
    std::unique_ptr<GlTexture> texture(new GlTexture(surface, description, *texels, layout->bytes, mipmap));
    if (!texture->upload(*surface, true)) return nullptr;
    return texture;
}

GlTexture::GlTexture(const std::shared_ptr<GlSurface>& surface, const SurfaceDescription& surface_description,
                     GlTexelFormat texels_format, std::size_t bytes, bool mipmap)
    : owner(surface), name(std::make_shared<GlTextureName>(surface)), description(surface_description),
      texel_format(texels_format), mipmapped(mipmap), texels(bytes, 0) {}

bool GlTexture::upload(GlSurface& surface, bool allocate) {
    QOpenGLFunctions_3_3_Core& gl = surface.functions();
    // The texture is bound here, not where the device's draws bound theirs.
    surface.state().forget();
    clear_errors(gl);
    const auto width = static_cast<GLsizei>(description.width);
    const auto height = static_cast<GLsizei>(description.height);
    gl.glBindTexture(GL_TEXTURE_2D, name->get());
    // Rows follow one another with no padding.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (texel_format.compressed) {
        const auto size = static_cast<GLsizei>(texels.size());
        if (allocate) {
            gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(texel_format.internal_format), width,
                                      height, 0, size, texels.data());
        } else {
            gl.glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height,
                                         static_cast<GLenum>(texel_format.internal_format), size, texels.data());
        }
    } else if (allocate) {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, texel_format.internal_format, width, height, 0, texel_format.format,
                        texel_format.type, texels.data());
    } else {
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, texel_format.format, texel_format.type,
                           texels.data());
    }
    if (mipmapped) gl.glGenerateMipmap(GL_TEXTURE_2D);
    return gl.glGetError() == GL_NO_ERROR;
}

bool GlTexture::get_surface_desc(SurfaceDescription& out) const {
    out = description;
    return true;
}

bool GlTexture::lock(LockedSurface& surface) {
    if (is_locked || is_lost()) return false;
    is_locked = true;
    surface = {texels.data(), description.pitch};
    return true;
}

bool GlTexture::unlock() {
    if (!is_locked) return false;
    is_locked = false;
    const std::shared_ptr<GlSurface> surface = owner.lock();
    if (!surface || !surface->valid() || !surface->make_current()) return false;
    return upload(*surface, false);
}

bool GlTexture::is_lost() const {
    const std::shared_ptr<GlSurface> surface = owner.lock();
    return !surface || !surface->valid();
}

bool GlTexture::restore() { return !is_lost(); }
