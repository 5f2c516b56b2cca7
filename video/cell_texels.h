#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "video/mode_colors.h"
#include "video/palette.h"
#include "video/texture_cell.h"

namespace cell_box {

inline constexpr int max_reduction = 4;
// Sums of a box of (r + 1)^2 channel values are divided by multiplying: x / n is (x * m) >> 20
// with m the rounded-up 2^20 / n, exact for every sum a box can reach (checked below).
inline constexpr int divide_shift = 20;
inline constexpr std::array<uint32_t, max_reduction + 1> multipliers{1048576, 262144, 116509, 65536, 41944};

constexpr bool multipliers_exact() {
    for (int r = 1; r <= max_reduction; ++r) {
        const auto count = static_cast<uint32_t>((r + 1) * (r + 1));
        for (uint32_t sum = 0; sum <= 255 * count; ++sum) {
            if (((sum * multipliers[static_cast<std::size_t>(r)]) >> divide_shift) != sum / count) return false;
        }
    }
    return true;
}
static_assert(multipliers_exact(), "every box sum divides exactly");

}  // namespace cell_box

// The texels of one page cell while it is encoded: its CG tile seen through its palette in its
// palette mode (the colours, which must outlive it), turned by its attributes, and reduced by box
// filtering.
class CellTexels {
public:
    static constexpr int tile_side = 16;
    static constexpr int max_reduction = cell_box::max_reduction;

    // `reduction` 0..4: the cell is 16 >> reduction texels a side.
    CellTexels(std::span<const uint8_t, tile_side * tile_side> tile, const ModeColors& colors, uint8_t attributes,
               int reduction);

    int side() const { return cell_side; }

    // Output texel (row i, column j), 0 <= i, j < side(): flipped vertically, then horizontally,
    // then with rows and columns exchanged, as the attributes ask.
    PaletteColor texel(int i, int j) const;
    // Texel (row, col) of the reduced tile, 0 <= row, col < side(): the entry of one tile texel
    // without reduction; with reduction r the channel averages (truncated) of the (r + 1)^2 tile
    // texels from (row << r, col << r), a box that stays inside the tile.
    PaletteColor fetch_texel(int row, int col) const;

    // Calls visit(i, j, texel(i, j)) for every output texel, row by row.
    template <class Visit>
    void visit_texels(Visit visit) const {
        switch (reduction) {
            case 0: visit_reduced<0>(visit); break;
            case 1: visit_reduced<1>(visit); break;
            case 2: visit_reduced<2>(visit); break;
            case 3: visit_reduced<3>(visit); break;
            default: visit_reduced<4>(visit); break;
        }
    }

private:
    // The average colour of the box of reduction r whose first tile texel is `first`. The box's
    // last texel lies at ((side - 1) << r) + r <= 15 on each axis for r = 1..4.
    template <int r>
    PaletteColor box_color(int first) const {
        if constexpr (r == 0) {
            return ModeColors::narrow(wide(first), [](uint32_t channel) { return static_cast<uint8_t>(channel); });
        } else {
            uint64_t sum = 0;
            // Unrolled whole (GCC and Clang read the pragma): the sums of the changed cells are
            // most of what a palette change costs.
#pragma GCC unroll 5
            for (int y = 0; y <= r; ++y) {
#pragma GCC unroll 5
                for (int x = 0; x <= r; ++x) sum += wide(first + y * tile_side + x);
            }
            constexpr uint32_t multiplier = cell_box::multipliers[r];
            return ModeColors::narrow(sum, [](uint32_t channel) {
                return static_cast<uint8_t>((channel * multiplier) >> cell_box::divide_shift);
            });
        }
    }

    // Output texel (i, j) reads its box from tile texel start + i * step_i + j * step_j: the
    // flips run the reduced grid backwards, the swap exchanges its axes.
    template <int r, class Visit>
    void visit_reduced(Visit visit) const {
        constexpr int side = tile_side >> r;
        constexpr int row_step = tile_side << r;
        constexpr int column_step = 1 << r;
        const bool up = (attributes & TextureCell::flip_vertical) != 0;
        const bool left = (attributes & TextureCell::flip_horizontal) != 0;
        const int first_i = up ? side - 1 : 0;
        const int first_j = left ? side - 1 : 0;
        const int along_i = up ? -1 : 1;
        const int along_j = left ? -1 : 1;
        const bool swapped = (attributes & TextureCell::swap_axes) != 0;
        const int i_step = swapped ? column_step : row_step;
        const int j_step = swapped ? row_step : column_step;
        const int start = first_i * i_step + first_j * j_step;
        for (int i = 0; i < side; ++i) {
            const int row_start = start + i * along_i * i_step;
            for (int j = 0; j < side; ++j) visit(i, j, box_color<r>(row_start + j * along_j * j_step));
        }
    }

    uint64_t wide(int tile_texel) const { return colors.wide(tile[static_cast<std::size_t>(tile_texel)]); }

    std::span<const uint8_t, tile_side * tile_side> tile;
    const ModeColors& colors;
    uint8_t attributes;
    int reduction;
    int cell_side;
};
