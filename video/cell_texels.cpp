/*
 * Computes one output texel on demand: `texel` undoes the cell's orientation, `fetch_texel` turns
 * reduced coordinates into tile coordinates, and `entry` looks the tile byte up in the palette.
 * Nothing is cached, and tile and palette are only referenced, so both must outlive the object.
 */
#include "video/cell_texels.h"

#include <utility>

#include "video/palette_mode.h"
#include "video/texture_cell.h"

CellTexels::CellTexels(std::span<const uint8_t, tile_side * tile_side> tile, const Palette& palette, int palette_mode,
                       uint8_t attributes, int reduction)
    : tile(tile),
      palette(palette),
      palette_mode(palette_mode),
      attributes(attributes),
      reduction(reduction),
      cell_side(tile_side >> reduction) {}

PaletteColor CellTexels::texel(int i, int j) const {
    int row = (attributes & TextureCell::flip_vertical) ? cell_side - 1 - i : i;
    int col = (attributes & TextureCell::flip_horizontal) ? cell_side - 1 - j : j;
    // The swap follows the flips: with side 16, vertical flip and swap, (0, 3) becomes (15, 3),
    // then reads (3, 15).
    if (attributes & TextureCell::swap_axes) std::swap(row, col);
    return fetch_texel(row, col);
}

const PaletteColor& CellTexels::entry(int tile_row, int tile_col) const {
    const uint8_t value = tile[static_cast<std::size_t>(tile_row * tile_side + tile_col)];
    return palette.entries[palette_entry_index(palette_mode, value)];
}

PaletteColor CellTexels::fetch_texel(int row, int col) const {
    if (reduction == 0) return entry(row, col);
    // The box's last texel lies at ((side - 1) << r) + r <= 15 on each axis for r = 1..4.
    const int box = reduction + 1;
    // With reduction 2, row 3 starts at 12 and the 3-texel box covers 12 to 14.
    const int top = row << reduction;
    const int left = col << reduction;
    int red = 0;
    int green = 0;
    int blue = 0;
    for (int y = 0; y < box; ++y) {
        for (int x = 0; x < box; ++x) {
            const PaletteColor& color = entry(top + y, left + x);
            red += color.red;
            green += color.green;
            blue += color.blue;
        }
    }
    const int count = box * box;
    // `PaletteColor` is filled blue first; its last member is 0 here.
    return {static_cast<uint8_t>(blue / count), static_cast<uint8_t>(green / count), static_cast<uint8_t>(red / count),
            0};
}
