/*
 * Finds single texels of a turned, box-reduced tile by mapping output positions back to the tile.
 */
#include "video/cell_texels.h"

#include <algorithm>
#include <utility>


// `cell_side` is worked out from the clamped member, not the argument, so `reduction` must stay
// declared before it.
CellTexels::CellTexels(std::span<const uint8_t, tile_side * tile_side> tile, const ModeColors& colors,
                       uint8_t attributes, int reduction)
    : tile(tile),
      colors(colors),
      attributes(attributes),
      // Checked: no box reaches past the tile.
      reduction(std::clamp(reduction, 0, max_reduction)),
      cell_side(tile_side >> this->reduction) {}

PaletteColor CellTexels::texel(int i, int j) const {
    int row = (attributes & TextureCell::flip_vertical) ? cell_side - 1 - i : i;
    int col = (attributes & TextureCell::flip_horizontal) ? cell_side - 1 - j : j;
    if (attributes & TextureCell::swap_axes) std::swap(row, col);
    return fetch_texel(row, col);
}

PaletteColor CellTexels::fetch_texel(int row, int col) const {
    // With reduction 2, row 1 and column 3 give 4 * 16 + 12 = 76, the first texel of a 3x3 box.
    const int first = (row << reduction) * tile_side + (col << reduction);
    switch (reduction) {
        case 0: return box_color<0>(first);
        case 1: return box_color<1>(first);
        case 2: return box_color<2>(first);
        case 3: return box_color<3>(first);
        default: return box_color<4>(first);
    }
}
