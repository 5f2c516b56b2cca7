#pragma once

#include <cstdint>
#include <span>

#include "video/palette.h"

// The texels of one page cell while it is encoded: its CG tile seen through its palette and
// palette mode, turned by its attributes, and reduced by box filtering.
class CellTexels {
public:
    static constexpr int tile_side = 16;

    // `reduction` 0..4: the cell is 16 >> reduction texels a side.
    CellTexels(std::span<const uint8_t, tile_side * tile_side> tile, const Palette& palette, int palette_mode,
               uint8_t attributes, int reduction);

    int side() const { return cell_side; }

    // Output texel (row i, column j), 0 <= i, j < side(): flipped vertically, then horizontally,
    // then with rows and columns exchanged, as the attributes ask.
    PaletteColor texel(int i, int j) const;
    // Texel (row, col) of the reduced tile, 0 <= row, col < side(): the entry of one tile texel
    // without reduction; with reduction r the channel averages (truncated) of the (r + 1)^2 tile
    // texels from (row << r, col << r), a box that stays inside the tile.
    PaletteColor fetch_texel(int row, int col) const;

private:
    const PaletteColor& entry(int tile_row, int tile_col) const;

    std::span<const uint8_t, tile_side * tile_side> tile;
    const Palette& palette;
    int palette_mode;
    uint8_t attributes;
    int reduction;
    int cell_side;
};
