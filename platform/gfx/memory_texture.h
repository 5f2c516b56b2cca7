#pragma once

#include "platform/gfx/graphics_texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct TextureLayout;

// A texture that lives in host memory only: what the recording device makes, so that tests can
// read back the texels the video code wrote. Tests can also take its surface away as a lost
// display would.
class MemoryTexture : public GraphicsTexture {
public:
    // Null for a format without a pixel format, or rows too long for a pitch.
    static std::unique_ptr<MemoryTexture> create(uint32_t width, uint32_t height, TextureFormat format);

    bool get_surface_desc(SurfaceDescription& description) const override;
    bool lock(LockedSurface& surface) override;
    bool unlock() override;
    bool unlock_rects(std::span<const TexelRect> changed) override;
    bool is_lost() const override { return lost; }
    bool restore() override;

    // The pixel format a device gives to a requested format; none for a format it cannot make.
    static std::optional<PixelFormat> pixel_format_of(TextureFormat format);

    void lose() { lost = true; }
    bool locked() const { return is_locked; }
    int unlock_count() const { return unlocks; }
    // The rectangles the last unlock handed over, as a device takes them (rect_handed_over); the
    // whole surface for a plain unlock.
    const std::vector<TexelRect>& handed_rects() const { return handed; }
    TextureFormat format() const { return requested; }
    const std::vector<uint8_t>& texels() const { return bytes; }

private:
    MemoryTexture(uint32_t width, uint32_t height, TextureFormat format, const TextureLayout& layout);

    SurfaceDescription description;
    TextureFormat requested;
    std::vector<uint8_t> bytes;
    bool is_locked = false;
    bool lost = false;
    int unlocks = 0;
    std::vector<TexelRect> handed;
};
