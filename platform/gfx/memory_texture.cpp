#include "platform/gfx/memory_texture.h"

namespace {

// Bytes of a surface: DXT1 keeps 8 bytes per 4x4 block (a side under 4 still takes a block).
std::size_t surface_bytes(uint32_t width, uint32_t height, const PixelFormat& format, int32_t pitch) {
    if (format.four_cc == four_cc_dxt1) return std::size_t{(width + 3) / 4} * ((height + 3) / 4) * 8;
    return std::size_t(pitch) * height;
}

}  // namespace

std::optional<PixelFormat> MemoryTexture::pixel_format_of(TextureFormat format) {
    switch (format) {
    case TextureFormat::r8g8b8: return PixelFormat{0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
    case TextureFormat::a8r8g8b8: return PixelFormat{0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
    case TextureFormat::r5g6b5: return PixelFormat{0, 16, 0xF800, 0x07E0, 0x001F, 0};
    case TextureFormat::a4r4g4b4: return PixelFormat{0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case TextureFormat::dxt1: return PixelFormat{four_cc_dxt1, 0, 0, 0, 0, 0};
    }
    return std::nullopt;
}

std::unique_ptr<MemoryTexture> MemoryTexture::create(uint32_t width, uint32_t height, TextureFormat format) {
    const std::optional<PixelFormat> pixel_format = pixel_format_of(format);
    if (!pixel_format) return nullptr;
    return std::unique_ptr<MemoryTexture>(new MemoryTexture(width, height, format, *pixel_format));
}

MemoryTexture::MemoryTexture(uint32_t width, uint32_t height, TextureFormat format, const PixelFormat& pixel_format)
    : description{width, height, int32_t(width * (pixel_format.bit_count / 8)), pixel_format}, requested(format) {
    bytes.assign(surface_bytes(width, height, pixel_format, description.pitch), 0);
}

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

bool MemoryTexture::restore() {
    lost = false;
    return true;
}
