/*
 * Holds a texture's texels in a zero-filled byte vector that lock exposes directly and unlock
 * leaves in place. A lock must be paired with one unlock, and each successful unlock replaces the
 * record of handed-over rectangles.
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
    // Losing the surface during a lock does not release it: unlocking still works then, but the
    // next lock waits for restore.
    if (is_locked || lost) return false;
    is_locked = true;
    surface = {bytes.data(), description.pitch};
    return true;
}

bool MemoryTexture::unlock() {
    const TexelRect whole{0, 0, description.width, description.height};
    return unlock_rects(std::span<const TexelRect>(&whole, 1));
}

bool MemoryTexture::unlock_rects(std::span<const TexelRect> changed) {
    if (!is_locked) return false;
    is_locked = false;
    ++unlocks;
    handed.clear();
    const bool dxt1 = description.pixel_format.four_cc == four_cc_dxt1;
    for (const TexelRect& rect : changed) {
        // Rectangles are recorded as a device would take them, and those with nothing left are
        // dropped, so the record can be shorter than the list passed in, or empty.
        const TexelRect taken = rect_handed_over(rect, description.width, description.height, dxt1);
        if (!taken.empty()) handed.push_back(taken);
    }
    return true;
}

bool MemoryTexture::restore() {
    // Only the flag changes; the bytes and a held lock stay.
    lost = false;
    return true;
}
