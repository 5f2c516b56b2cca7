#pragma once

#include "platform/gfx/gl_texel_format.h"
#include "platform/gfx/graphics_texture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class GlSurface;
class GlTextureName;
class QOpenGLFunctions_3_3_Core;

// A texture of the OpenGL device. Its texels live in host memory, where a lock hands them out
// whole as Direct3D laid them out; each unlock hands all of them to OpenGL, or only the
// rectangles it is told changed (and makes the mip-maps again when it has them).
class GlTexture : public GraphicsTexture {
public:
    // In the requested format or the nearest the context has. Null when OpenGL refuses the
    // texture (no texels, larger than the driver's largest, out of memory) or the surface's
    // context cannot be made current.
    static std::unique_ptr<GlTexture> create(const std::shared_ptr<GlSurface>& surface, uint32_t width,
                                             uint32_t height, TextureFormat requested, bool mipmap);

    bool get_surface_desc(SurfaceDescription& description) const override;
    bool lock(LockedSurface& surface) override;
    // False, after the lock ends, when the texels could not be handed to OpenGL.
    bool unlock() override;
    bool unlock_rects(std::span<const TexelRect> changed) override;
    // Lost with its context: the context is gone or the graphics hardware was reset.
    bool is_lost() const override;
    // A texture of a live context has lost nothing; one whose context is lost cannot come back
    // (the display is made again, with new textures).
    bool restore() override;

    // What the device binds to draw with this texture.
    const std::shared_ptr<GlTextureName>& texture_name() const { return name; }

private:
    GlTexture(const std::shared_ptr<GlSurface>& surface, const SurfaceDescription& description, GlTexelFormat texels,
              std::size_t bytes, bool mipmap);

    // Level 0's storage, made from the host texels. The context is current.
    bool upload(GlSurface& surface);
    // These rectangles of level 0 from the host texels into the storage made already.
    bool upload_rects(GlSurface& surface, std::span<const TexelRect> changed);
    // Binds the texture for an upload; the functions to upload with.
    QOpenGLFunctions_3_3_Core& begin_upload(GlSurface& surface);

    std::weak_ptr<GlSurface> owner;
    std::shared_ptr<GlTextureName> name;
    SurfaceDescription description;
    GlTexelFormat texel_format;
    bool mipmapped;
    std::vector<uint8_t> texels;
    // A rectangle of DXT1 blocks laid out densely for OpenGL, which reads no block-row pitch.
    std::vector<uint8_t> block_scratch;
    bool is_locked = false;
};
