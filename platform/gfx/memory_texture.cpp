/*
 * Backs a texture with a zero-filled byte vector sized by TextureLayout and guards it with two
 * flags. lock hands out a raw pointer into the vector unless the texture is locked or lost, and
 * unlock has to follow before the next lock can succeed.
 */
#include "platform/gfx/memory_texture.h"

#include "platform/gfx/texture_layout.h"

std::optional<PixelFormat> MemoryTexture::pixel_format_of(TextureFormat format) {
    return TextureLayout::pixel_format_of(format);
}

std::unique_ptr<MemoryTexture> MemoryTexture::create(uint32_t width, uint32_t height, TextureFormat format) {
    const std::optional<TextureLayout> layout = TextureLayout::of(width, height, format);
    if (!layout) return nullptr;
    return std::unique_ptr<MemoryTexture>(new MemoryTexture(width, height, format, *layout));
}

MemoryTexture::MemoryTexture(uint32_t width, uint32_t height, TextureFormat format, const TextureLayout& layout)
    : description{width, height, layout.pitch, layout.pixel_format}, requested(format), bytes(layout.bytes, 0) {}

bool MemoryTexture::get_surface_desc(SurfaceDescription& out) const {
    out = description;
    return true;
}

bool MemoryTexture::lock(LockedSurface& surface) {
    if (is_locked || lost) return false;
    is_locked = true;
    surface = {bytes.data(), description.pitch};
    return true;
}

bool MemoryTexture::unlock() {
    if (!is_locked) return false;
    is_locked = false;
    ++unlocks;
    return true;
}

// Clears only the lost flag: the old bytes stay, and a lock held when the surface was lost still
// needs its unlock.
bool MemoryTexture::restore() {
    lost = false;
    return true;
}
