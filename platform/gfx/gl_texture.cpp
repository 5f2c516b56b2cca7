/*
 * Keeps a host copy of a texture's texels and sends it to OpenGL. `create` settles the format and
 * makes the storage with a first `upload`; after that, `lock` gives out the host copy and `unlock`
 * or `unlock_rects` sends changes into that storage through `upload_rects`. Both upload paths
 * start in `begin_upload`, which empties the surface's state cache and its error flags, and end by
 * reading the error flag as their result. The texture holds its surface weakly, so it can outlive
 * the context and then counts as lost.
 */
#include "platform/gfx/gl_texture.h"

#include "platform/gfx/gl_surface.h"
#include "platform/gfx/gl_texture_name.h"
#include "platform/gfx/texture_layout.h"

#include <QOpenGLFunctions_3_3_Core>

#include <cstring>
#include <optional>

std::unique_ptr<GlTexture> GlTexture::create(const std::shared_ptr<GlSurface>& surface, uint32_t width,
                                             uint32_t height, TextureFormat requested, bool mipmap) {
    // Settled first, because the layout, the pitch and the OpenGL format all follow from the
    // granted format and not from the requested one.
    const TextureFormat format = granted_format(requested, surface->has_extension("GL_EXT_texture_compression_s3tc"));
    const std::optional<TextureLayout> layout = TextureLayout::of(width, height, format);
    const std::optional<GlTexelFormat> texels =
        GlTexelFormat::of(format, surface->has_extension("GL_ARB_ES2_compatibility"));
    // The context must be current from here on: the size query, the name made in the constructor
    // and the upload all call OpenGL.
    if (!layout || !texels || width == 0 || height == 0 || !surface->make_current()) return nullptr;
    GLint largest = 0;
    surface->functions().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > static_cast<uint32_t>(largest) || height > static_cast<uint32_t>(largest)) return nullptr;

    const SurfaceDescription description{width, height, layout->pitch, layout->pixel_format};
    std::unique_ptr<GlTexture> texture(new GlTexture(surface, description, *texels, layout->bytes, mipmap));
    // Sends the zeroed texels, which gives level 0 its storage; the later partial uploads can only
    // write into storage that exists. On failure the texture is destroyed and lets go of its name.
    if (!texture->upload(*surface)) return nullptr;
    return texture;
}

GlTexture::GlTexture(const std::shared_ptr<GlSurface>& surface, const SurfaceDescription& surface_description,
                     GlTexelFormat texels_format, std::size_t bytes, bool mipmap)
    : owner(surface), name(std::make_shared<GlTextureName>(surface)), description(surface_description),
      texel_format(texels_format), mipmapped(mipmap), texels(bytes, 0) {}

bool GlTexture::upload(GlSurface& surface) {
    QOpenGLFunctions_3_3_Core& gl = begin_upload(surface);
    const auto width = static_cast<GLsizei>(description.width);
    const auto height = static_cast<GLsizei>(description.height);
    if (texel_format.compressed) {
        gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(texel_format.internal_format), width, height,
                                  0, static_cast<GLsizei>(texels.size()), texels.data());
    } else {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, texel_format.internal_format, width, height, 0, texel_format.format,
                        texel_format.type, texels.data());
    }
    if (mipmapped) gl.glGenerateMipmap(GL_TEXTURE_2D);
    // Covers all the calls above, and only those, because `begin_upload` dropped the earlier
    // errors.
    return gl.glGetError() == GL_NO_ERROR;
}

QOpenGLFunctions_3_3_Core& GlTexture::begin_upload(GlSurface& surface) {
    QOpenGLFunctions_3_3_Core& gl = surface.functions();
    // The texture is bound here, not where the device's draws bound theirs.
    surface.state().forget();
    surface.clear_errors();
    gl.glBindTexture(GL_TEXTURE_2D, name->get());
    // Rows follow one another with no padding.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Zero means that a row is as long as the uploaded image is wide. `upload_rects` changes this
    // for partial rows and sets it back.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return gl;
}

bool GlTexture::upload_rects(GlSurface& surface, std::span<const TexelRect> changed) {
    QOpenGLFunctions_3_3_Core& gl = begin_upload(surface);
    // Rounded up, as a partly covered block is stored whole: with DXT1's blocks of 4 by 4 texels,
    // a width of 10 takes 3 blocks.
    const std::size_t blocks_per_row = (std::size_t{description.width} + dxt1_block_side - 1) / dxt1_block_side;
    bool any = false;
    for (const TexelRect& rect : changed) {
        const TexelRect taken =
            rect_handed_over(rect, description.width, description.height, texel_format.compressed);
        // An empty rectangle sends nothing, and if all are empty the mip-maps are not made again.
        if (taken.empty()) continue;
        any = true;
        const auto left = static_cast<GLint>(taken.left);
        const auto top = static_cast<GLint>(taken.top);
        const auto width = static_cast<GLsizei>(taken.width);
        const auto height = static_cast<GLsizei>(taken.height);
        if (texel_format.compressed) {
            const std::size_t rect_blocks = (std::size_t{taken.width} + dxt1_block_side - 1) / dxt1_block_side;
            const std::size_t rect_block_rows = (std::size_t{taken.height} + dxt1_block_side - 1) / dxt1_block_side;
            const std::size_t row_bytes = rect_blocks * dxt1_block_bytes;
            // The divisions need the corner to lie on a block boundary. In a texture 16 texels
            // wide (4 blocks a row), an 8 by 8 rectangle at left 8, top 4 starts at block 1 * 4 +
            // 2 = 6, byte 48. Its two block rows are 16 bytes each, copied from bytes 48 and 80.
            const std::size_t first_block = taken.top / dxt1_block_side * blocks_per_row + taken.left / dxt1_block_side;
            const uint8_t* blocks = texels.data() + first_block * dxt1_block_bytes;
            // Whole block rows lie one after another already; a narrower rectangle's blocks are
            // copied row by row out of the page's block array.
            if (rect_blocks != blocks_per_row) {
                // OpenGL has read the blocks by the time the upload call returns, so the next
                // rectangle can reuse this buffer.
                block_scratch.resize(rect_block_rows * row_bytes);
                for (std::size_t row = 0; row < rect_block_rows; ++row) {
                    std::memcpy(block_scratch.data() + row * row_bytes,
                                blocks + row * blocks_per_row * dxt1_block_bytes, row_bytes);
                }
                blocks = block_scratch.data();
            }
            gl.glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height,
                                         static_cast<GLenum>(texel_format.internal_format),
                                         static_cast<GLsizei>(rect_block_rows * row_bytes), blocks);
        } else {
            // The host rows keep their pitch: OpenGL skips to the rectangle in each.
            const std::size_t bytes_per_texel = description.pixel_format.bit_count / 8;
            // For 32-bit texels and a pitch of 256, a rectangle at left 10, top 2 starts at 2 *
            // 256 + 10 * 4 = 552.
            const std::size_t first_byte =
                std::size_t{taken.top} * static_cast<std::size_t>(description.pitch) + taken.left * bytes_per_texel;
            // Counted in texels, not bytes, so it matches the pitch only while host rows have no
            // padding.
            gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(description.width));
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height, texel_format.format, texel_format.type,
                               texels.data() + first_byte);
        }
    }
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (any && mipmapped) gl.glGenerateMipmap(GL_TEXTURE_2D);
    // One check for all rectangles: a failed one does not stop those after it, but makes the
    // result false.
    return gl.glGetError() == GL_NO_ERROR;
}

bool GlTexture::get_surface_desc(SurfaceDescription& out) const {
    out = description;
    return true;
}

// The pointer stays good for the texture's life, since `texels` is not resized after construction.
// A second lock before the unlock fails and leaves `surface` untouched.
bool GlTexture::lock(LockedSurface& surface) {
    if (is_locked || is_lost()) return false;
    is_locked = true;
    surface = {texels.data(), description.pitch};
    return true;
}

bool GlTexture::unlock() {
    const TexelRect whole{0, 0, description.width, description.height};
    return unlock_rects(std::span<const TexelRect>(&whole, 1));
}

bool GlTexture::unlock_rects(std::span<const TexelRect> changed) {
    if (!is_locked) return false;
    // Cleared before anything can fail, so a failed upload still ends the lock. The host texels
    // keep what was written.
    is_locked = false;
    const std::shared_ptr<GlSurface> surface = owner.lock();
    if (!surface || !surface->valid() || !surface->make_current()) return false;
    return upload_rects(*surface, changed);
}

bool GlTexture::is_lost() const {
    const std::shared_ptr<GlSurface> surface = owner.lock();
    return !surface || !surface->valid();
}

bool GlTexture::restore() { return !is_lost(); }
