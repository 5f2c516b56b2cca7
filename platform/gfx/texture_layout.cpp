#include "platform/gfx/texture_layout.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

struct FormatEntry {
    TextureFormat format;
    PixelFormat pixel_format;
};

// Uncompressed texels are little-endian words with these masks, as Direct3D reported them.
constexpr std::array<FormatEntry, 5> pixel_formats{{
    {TextureFormat::r8g8b8, {0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0}},
    {TextureFormat::a8r8g8b8, {0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}},
    {TextureFormat::r5g6b5, {0, 16, 0xF800, 0x07E0, 0x001F, 0}},
    {TextureFormat::a4r4g4b4, {0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}},
    {TextureFormat::dxt1, {four_cc_dxt1, 0, 0, 0, 0, 0}},
}};

// A side under a block's still takes a block.
constexpr uint64_t dxt1_bytes(uint64_t width, uint64_t height) {
    return ((width + dxt1_block_side - 1) / dxt1_block_side) * ((height + dxt1_block_side - 1) / dxt1_block_side) *
           dxt1_block_bytes;
}

static_assert(sizeof(std::size_t) >= sizeof(uint64_t), "surface sizes are counted in 64 bits");

}  // namespace

std::optional<PixelFormat> TextureLayout::pixel_format_of(TextureFormat format) {
    for (const FormatEntry& entry : pixel_formats) {
        if (entry.format == format) return entry.pixel_format;
    }
    return std::nullopt;
}

std::optional<TextureLayout> TextureLayout::of(uint32_t width, uint32_t height, TextureFormat format) {
    const std::optional<PixelFormat> pixel_format = pixel_format_of(format);
    if (!pixel_format) return std::nullopt;
    // Worked out in 64 bits, so that no side can wrap the pitch or the size round.
    const uint64_t pitch = uint64_t{width} * (pixel_format->bit_count / 8);
    if (pitch > uint64_t{std::numeric_limits<int32_t>::max()}) return std::nullopt;
    const uint64_t bytes = pixel_format->four_cc == four_cc_dxt1 ? dxt1_bytes(width, height) : pitch * height;
    return TextureLayout{*pixel_format, static_cast<int32_t>(pitch), static_cast<std::size_t>(bytes)};
}

namespace {

struct Span {
    uint32_t first;
    uint32_t end;
};

// One axis of a rectangle: cut at `length`, widened to whole blocks for DXT1.
Span span_handed_over(uint32_t first, uint32_t count, uint32_t length, bool dxt1) {
    if (first >= length) return {length, length};
    // Compared as a difference, so that no sum can wrap round.
    uint32_t end = first + std::min(count, length - first);
    if (dxt1) {
        first -= first % dxt1_block_side;
        if (end % dxt1_block_side != 0) end = std::min(length, end - end % dxt1_block_side + dxt1_block_side);
    }
    return {first, end};
}

}  // namespace

TexelRect rect_handed_over(const TexelRect& rect, uint32_t width, uint32_t height, bool dxt1) {
    if (rect.empty()) return {};
    const Span columns = span_handed_over(rect.left, rect.width, width, dxt1);
    const Span rows = span_handed_over(rect.top, rect.height, height, dxt1);
    return {columns.first, rows.first, columns.end - columns.first, rows.end - rows.first};
}
