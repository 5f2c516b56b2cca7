#pragma once

#include "rom/graphics_rom_set.h"
#include "tests/support/romset/synthetic_rom_set.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One cell of a CG map page: the tile it shows and its attributes (bit 1 flips the tile
// vertically, bit 2 horizontally, bit 3 swaps its rows and columns).
struct CgMapCell {
    uint16_t code = 0;
    uint8_t attributes = 0;
};

// A board's graphics ROMs made up by a test or a benchmark: the point-ROM words of every bank
// (laid out with `PointRomImage`), CG tiles, and the cells of the CG map pages. `put_into`
// writes them into a synthetic set's files under the names and CRCs a `GraphicsRomSet` lists,
// so that the renderer loads them as it loads a board's.
class SyntheticGraphicsRoms {
public:
    static constexpr int tile_side = 16;
    static constexpr std::size_t tile_bytes = 256;
    static constexpr int cells_per_side = 256;
    static constexpr std::size_t cells_per_page = 65536;
    // The last 4 bytes of every file are its CRC patch: in a point-ROM bank, its last 4 words.
    static constexpr uint32_t patch_words = 4;

    // Banks of `bank_words` words each, and `map_pages` pages whose cells show tile 0.
    SyntheticGraphicsRoms(uint32_t bank_words, int map_pages);

    // Appends a tile whose texel (row, column) is texel(row, column); gives its code.
    uint16_t add_tile(const std::function<uint8_t(int row, int column)>& texel);
    CgMapCell& cell(int page, int row, int column);

    // Adds the set's graphics files for `roms`, or replaces those it has: the point-ROM words
    // over every bank the list names (zero past `point_rom`), all tiles in the first CG ROM and
    // none in the others, and the map pages. In `mode2048` the high map carries bit 14 of each
    // code, in the bit that is also bit 0 of the cell's attributes. Throws when the words need
    // more banks than the list names, or put anything but zero into a bank's last 4 words.
    void put_into(SyntheticRomSet& set, const GraphicsRomSet& roms, bool mode2048) const;

    // The 24-bit words of all banks, one after another.
    std::vector<uint32_t> point_rom;
    uint32_t bank_words;
    std::vector<uint8_t> cg_tiles;
    // cells_per_page a page, row-major.
    std::vector<CgMapCell> cg_map;
};
