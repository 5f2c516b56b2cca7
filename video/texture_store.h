#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/graphics_texture.h"
#include "rom/rom_file.h"
#include "video/mode_colors.h"
#include "video/palette.h"
#include "video/palette_mode.h"
#include "video/texel_format.h"
#include "video/texture_cell.h"

class CellTexels;
class DisplayContext;

// The polygons' textures: the CG tiles, the cell maps of the texture pages, 128 palettes, and one
// device texture per page into which every cell whose palette changed is encoded again, as 24-bit
// or 16-bit colour or as DXT1 blocks, reduced by box filtering when asked to.
class TextureStore {
public:
    static constexpr int palette_count = 128;
    // Palette 127 holds the text layer's colours, which the pages never use.
    static constexpr int text_palette = 127;
    static constexpr int cells_per_side = 256;
    static constexpr int cells_per_page = cells_per_side * cells_per_side;
    static constexpr int tile_bytes = 256;
    // Palette RAM: red, green and blue planes of 128 palettes each.
    static constexpr std::size_t palette_plane_bytes = 0x8000;
    // No more of a graphics file is read than the pages can use: a tile code has 16 bits, and the
    // models name a page in 4 bits.
    static constexpr std::size_t max_cg_rom_bytes = std::size_t{0x10000} * tile_bytes;
    static constexpr std::size_t max_map_pages = 16;

    TextureStore();

    // Called at every renderer initialisation. `page_side` is the page's texels a side after
    // `page_reduction`. texture_format 0 asks for R8G8B8, 2 for DXT1, 1 and any other for R5G6B5.
    // A reduction that leaves cells too small for the format's encoder (DXT1: past 2, others:
    // past 4) is lowered to the largest that fits, with a page as much larger. False when a page
    // texture cannot be made, or for geometry no page has: a side of at least one texel, whole
    // 16-texel cells and at most 4096 texels before reduction, and no negative count.
    bool init(DisplayContext* display_context, int page_side, int page_reduction, int page_count, int texture_format,
              bool mipmap);
    // A reduction from the settings held to what the format's pages take: none below 0, and
    // none deeper than its encoder can fill.
    static int held_reduction(int reduction, int texture_format);
    bool create_page_texture(int page, int texture_format, bool mipmap);
    // The entries stay, empty, until the next `init`.
    void release_page_textures();

    // Each file of the list up to the entry without a name. Throws as `load_cg_rom`.
    bool load_cg_roms(const RomFile* list);
    // Appends the file's whole tiles. A missing file or an unzip error throws; a CRC mismatch warns.
    bool load_cg_rom(std::string_view name, uint32_t crc);
    // Replaces the cell maps with the pages of the low map; throws as `load_cg_rom`.
    bool load_cg_maps(std::string_view low_name, uint32_t low_crc, std::string_view high_name, uint32_t high_crc,
                      bool mode2048);
    // Palettes 0, 1, ... from a file of 768-byte red, green, blue palettes. False when it cannot
    // be read.
    bool load_palette_file(std::string_view name);

    // Palettes 0..126 from the three planes of palette RAM through the gamma table; a palette
    // that changes becomes dirty. RAM shorter than the three planes changes nothing.
    void refresh_palettes(std::span<const uint8_t> ram);
    // The cells of rows row0 .. row_end - 1 and columns col0 .. col_end - 1 take the palette and
    // its mode; the ends are capped at 255, so row and column 255 are never reached.
    void set_cell_palettes(int page, int palette, int palette_mode, int row0, int row_end, int col0, int col_end);
    // As `set_cell_palettes`, writing only cells of another palette; true when any was written.
    bool update_cell_palettes(int page, int palette, int palette_mode, int row0, int row_end, int col0, int col_end);

    // Restores every lost page texture, whose cells are then all encoded again.
    void restore_lost_textures();
    // Encodes every cell whose palette is dirty into its page texture, each page locked once and
    // only the rows of cells that changed handed to the device. The cells of a palette are found
    // from the rows that use it, which the cell assignments above keep; cells written directly
    // are taken in only when the rows are worked out again, after `init` or `load_cg_maps`.
    void upload_dirty_pages();

    // Pages the cell maps have.
    int map_page_count() const { return static_cast<int>(cells.size() / cells_per_page); }

    DisplayContext* display = nullptr;  // not owned
    int page_width = 0;
    int page_height = 0;
    int reduction = 0;
    // 4096 / (page_width << reduction): 1 for 4096-texel pages, 2 for 2048-texel pages.
    int texture_scale = 0;
    // Every page texture holds the current encoding of every cell.
    bool pages_valid = false;
    // 256-byte tiles of 16 rows of 16 palette indexes, in CG ROM order.
    std::vector<uint8_t> cg_tiles;
    // cells_per_page cells a page, 256 rows of 256, row-major.
    std::vector<TextureCell> cells;
    std::vector<Palette> palettes;
    // One a page; empty while released.
    std::vector<std::unique_ptr<GraphicsTexture>> page_textures;
    // How the page textures are written, from the surface made last.
    TexelFormat texel_format;

private:
    using PaletteSet = std::bitset<palette_count>;
    static constexpr std::size_t palette_modes = palette_mode_rules.size();

    // False when the page had a cell to encode but could not be locked.
    bool upload_page(int page, const PaletteSet& dirty);
    // Masked: a cell's palette byte names one of the 128 palettes.
    static std::size_t palette_number(uint8_t palette) { return palette & (palette_count - 1u); }
    // Writes the palette and its mode into the cells of the rectangle, capped as
    // `set_cell_palettes` says, with `only_other_palettes` only into cells of another palette;
    // true when any was written. Its rows then take the palette (with `only_other_palettes`, only
    // when a cell was written). The rows may also name palettes that none of their cells uses any
    // more: an upload that scans such a row finds out and forgets them.
    bool write_cell_palettes(int page, int palette, int palette_mode, int row0, int row_end, int col0, int col_end,
                             bool only_other_palettes);
    // The palettes each cell row of every page uses, from the cells themselves.
    void find_palette_rows();
    bool palette_rows_current() const;
    void encode_rgb_cell(const CellTexels& texels, uint8_t* bits, int cell_row, int cell_col) const;
    void encode_dxt1_cell(const CellTexels& texels, uint8_t* bits, int cell_row, int cell_col) const;
    std::span<const uint8_t, tile_bytes> tile(uint16_t code) const;
    const Palette& palette_of(const TextureCell& cell) const;
    // The colours of the cell's palette in its mode as they are in this upload.
    const ModeColors& mode_colors_of(const TextureCell& cell);
    void mark_palettes(bool dirty);

    // By page and cell row: every palette a cell of the row uses (and perhaps a few more).
    std::vector<PaletteSet> palette_rows;
    // By palette and mode, made when a cell first needs them in an upload (the vector at the
    // first upload), and which this upload has made.
    std::vector<ModeColors> mode_colors;
    std::bitset<palette_count * palette_modes> mode_colors_made;
};
