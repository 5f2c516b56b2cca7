#pragma once

#include "platform/gfx/graphics_texture.h"
#include "platform/gfx/sprite_batch.h"
#include "video/bg_color.h"
#include "video/bg_texel_layout.h"
#include "video/bg_tile_cache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class DisplayContext;

// The board's text layer: a map of 16x16 cells in "bg" RAM whose 4-bit glyphs live in "pcg" RAM,
// coloured from 16 banks of 16 palette entries. Glyphs in use are kept, already coloured, in one
// texture atlas of 16x16 slots with least-recently-used replacement; every visible non-blank
// cell is one sprite over the 3D scene, all of a frame's sprites one draw.
class BgLayerRenderer {
public:
    static constexpr int cell_size = 16;
    static constexpr int palette_banks = 16;
    static constexpr int bank_colors = 16;
    static constexpr int glyph_bytes = 128;
    static constexpr uint16_t blank_code = 0x20;

    using Gamma = std::array<uint8_t, 256>;

    // Every palette colour goes through `gamma`, which must outlive the renderer. Null when
    // there is no memory for it.
    static std::unique_ptr<BgLayerRenderer> create(const Gamma& gamma);
    explicit BgLayerRenderer(const Gamma& gamma);
    BgLayerRenderer(const BgLayerRenderer&) = delete;
    BgLayerRenderer& operator=(const BgLayerRenderer&) = delete;

    // The order the callers pass them in. The map sides must be powers of two and at most 16
    // banks fit the palette; `texture_format` 0 asks for 32-bit texels, any other value for 16-bit
    // (1 and 2 as the settings give them, and any other as the default setting 1). False, with no
    // texture held, when the display has no device or the atlas cannot be made.
    bool init(int new_slot_count, int new_map_width, DisplayContext* new_display, int new_map_height,
              int new_bank_count, int texture_format);

    // One drawn frame from the "bg" and "pcg" RAM images; `force` when "pcg" has changed, which
    // empties the atlas.
    void render(std::span<const uint8_t> bg, std::span<const uint8_t> pcg, bool force);

    // Through the gamma table; invalidates the atlas. Out-of-range banks and indexes are ignored.
    void set_palette_entry(int bank, int index, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

    DisplayContext* display = nullptr;
    int map_width = 0;
    int map_height = 0;
    int codes_per_bank = 0;
    int slot_count = 0;
    int atlas_columns = 0;
    int bank_count = 0;
    // Entry bank x 16 + index; the render step may write it directly, clearing `valid`.
    std::array<BgColor, palette_banks * bank_colors> palette{};
    BgTileCache cache;
    int scroll_x = 0;
    int scroll_y = 0;
    // The atlas. When the display goes away its owner drops it and clears `valid`.
    std::unique_ptr<GraphicsTexture> texture;
    TextureFormat texture_format_code = TextureFormat::a8r8g8b8;
    // The cached tiles match the palette and the texture.
    bool valid = false;
    int pitch = 0;
    BgTexelLayout texel_layout;

private:
    bool create_texture(int texture_format);
    // The cell's cache key, or -1 for a cell that is not drawn. Inline: every map cell of every
    // frame comes here.
    int key_of(uint16_t cell, int glyph_count) const {
        const int bank = cell >> 12;
        const int code = cell & 0x0FFF;
        if (code == blank_code) return -1;
        // Checked: a code whose glyph lies past the "pcg" RAM, or past the codes of a bank, is
        // skipped like a blank cell, so no glyph is read and no key falls into another bank.
        if (code >= glyph_count || code >= codes_per_bank || bank >= bank_count) return -1;
        return bank * codes_per_bank + code;
    }
    uint16_t cell_at(std::span<const uint8_t> bg, int index) const {
        // Checked: a cell past the end of the RAM image reads as blank.
        const auto offset = static_cast<std::size_t>(index) * 2;
        if (offset + 1 >= bg.size()) return blank_code;
        return static_cast<uint16_t>(bg[offset] << 8 | bg[offset + 1]);
    }
    void upload_tiles(std::span<const uint8_t> bg, std::span<const uint8_t> pcg);
    void allocate_slot(std::span<const uint8_t> pcg, const LockedSurface& atlas, int key, int code, int bank);
    void convert_tile(int bank, std::span<const uint8_t> glyph, uint8_t* destination) const;
    void draw_layer(std::span<const uint8_t> bg, int glyph_count);
    // Adds the cell's sprite to the frame's batch.
    void draw_cell(int slot, int x, int y);
    int slot_left(int slot) const { return (slot & (atlas_columns - 1)) * cell_size; }
    int slot_top(int slot) const { return slot / atlas_columns * cell_size; }

    const Gamma& gamma;
    SpriteBatch sprites;
};
