#pragma once

#include "platform/gfx/graphics_texture.h"

#include <qopengl.h>

#include <array>
#include <bit>
#include <optional>

// How OpenGL takes the texels of each format as they lie in a locked texture.
struct GlTexelFormat {
    GLint internal_format;
    // For uncompressed formats only: how the host texels are read.
    GLenum format;
    GLenum type;
    bool compressed;

    // A context without the 5-6-5 format of OpenGL 4.1 (ARB_ES2_compatibility) widens R5G6B5 to
    // 8 bits a channel, which costs a conversion at every upload.
    static constexpr std::optional<GlTexelFormat> of(TextureFormat texture_format, bool has_rgb565);
};

// Packed types read native words, and the texels are little-endian words.
static_assert(std::endian::native == std::endian::little, "texels are handed to OpenGL as native words");

namespace gl_texel_formats {

struct Entry {
    TextureFormat format;
    GlTexelFormat texels;
};

// R8G8B8 lies blue, green, red in memory. DXT1 takes the RGBA form: Direct3D decoded index 3
// of a three-colour block as transparent black.
inline constexpr std::array<Entry, 5> table{{
    {TextureFormat::r8g8b8, {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false}},
    {TextureFormat::a8r8g8b8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}},
    {TextureFormat::r5g6b5, {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}},
    {TextureFormat::a4r4g4b4, {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}},
    {TextureFormat::dxt1, {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}},
}};

}  // namespace gl_texel_formats

constexpr std::optional<GlTexelFormat> GlTexelFormat::of(TextureFormat texture_format, bool has_rgb565) {
    for (const gl_texel_formats::Entry& entry : gl_texel_formats::table) {
        if (entry.format != texture_format) continue;
        GlTexelFormat texels = entry.texels;
        if (texels.internal_format == GL_RGB565 && !has_rgb565) texels.internal_format = GL_RGB8;
        return texels;
    }
    return std::nullopt;
}

// D3DXCreateTexture gave the nearest format the device could make. A context without S3TC gets
// A8R8G8B8 for DXT1, whose pixel format tells the video code to write texels instead of blocks.
constexpr TextureFormat granted_format(TextureFormat requested, bool has_s3tc) {
    return requested == TextureFormat::dxt1 && !has_s3tc ? TextureFormat::a8r8g8b8 : requested;
}
