/*
 * Finds the block of texture cells that encloses a quad's four corners, whatever order they come
 * in.
 */
#include "video/quad_vertex.h"

#include <algorithm>

CellRect covered_cells(const std::array<uint32_t, 4>& u, const std::array<uint32_t, 4>& v) {
    constexpr uint32_t cell_side = 16;
    const auto [min_u, max_u] = std::ranges::minmax(u);
    const auto [min_v, max_v] = std::ranges::minmax(v);
    // Adding a cell before dividing makes the end exclusive: a maximum of 31 gives 2, and 32 gives
    // 3.
    return {static_cast<int>(min_v / cell_side), static_cast<int>((max_v + cell_side) / cell_side),
            static_cast<int>(min_u / cell_side), static_cast<int>((max_u + cell_side) / cell_side)};
}
