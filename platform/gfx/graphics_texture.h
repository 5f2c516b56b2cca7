#pragma once

#include <cstdint>
#include <span>

// The surface formats the video code asks for, numbered as D3DX 7 numbered them.
enum class TextureFormat : uint32_t {
    r8g8b8 = 1,
    a8r8g8b8 = 2,
    r5g6b5 = 4,
    a4r4g4b4 = 10,
    dxt1 = 18,
};

// What a texture's texels look like in memory while it is locked. Uncompressed formats give
// their bit count and channel masks (texels are little-endian words of bit_count bits); DXT1
// gives its FourCC "DXT1" and no masks.
struct PixelFormat {
    uint32_t four_cc = 0;
    uint32_t bit_count = 0;
    uint32_t red_mask = 0;
    uint32_t green_mask = 0;
    uint32_t blue_mask = 0;
    uint32_t alpha_mask = 0;
};

inline constexpr uint32_t four_cc_dxt1 = 'D' | ('X' << 8) | ('T' << 16) | ('1' << 24);

struct SurfaceDescription {
    uint32_t width = 0;
    uint32_t height = 0;
    // Bytes from one texel row to the next (uncompressed formats).
    int32_t pitch = 0;
    PixelFormat pixel_format;
};

// The whole surface while it is locked. A DXT1 surface is a dense array of 8-byte blocks,
// width / 4 blocks per block row; its pitch does not matter.
struct LockedSurface {
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
};

// A rectangle of a surface's texels: `width` columns from `left`, `height` rows from `top`.
struct TexelRect {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    bool empty() const { return width == 0 || height == 0; }
    friend constexpr bool operator==(const TexelRect&, const TexelRect&) = default;
};

// A texture surface, standing where the video code had a DirectDraw 7 surface. Its texels stay
// as they were written from one lock to the next; unlock hands them to the device.
class GraphicsTexture {
public:
    virtual ~GraphicsTexture() = default;

    virtual bool get_surface_desc(SurfaceDescription& description) const = 0;
    // False while it is locked already or lost.
    virtual bool lock(LockedSurface& surface) = 0;
    virtual bool unlock() = 0;
    // As unlock, telling the device that only these rectangles changed while it was locked, so
    // that only they need to reach it (a DXT1 surface's in whole 4 x 4 blocks); what lies past the
    // surface is left out. A texture that cannot hand over part of itself hands over all.
    virtual bool unlock_rects(std::span<const TexelRect>) { return unlock(); }
    // A lost texture has lost its texels; restore makes it usable again (contents undefined).
    virtual bool is_lost() const = 0;
    virtual bool restore() = 0;
};
