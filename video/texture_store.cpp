#include "video/texture_store.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/debug_output.h"
#include "platform/gfx/graphics_device.h"
#include "rom/file_loader.h"
#include "video/cell_texels.h"
#include "video/display_context.h"
#include "video/dxt1_encoder.h"
#include "video/gamma_table.h"
#include "video/graphics_rom_file.h"

namespace {

// The D3DX surface format each texture_format setting asks for, and the largest reduction whose
// cells its encoder can fill: DXT1 needs whole 4 x 4 blocks, so its cells keep at least 4 texels.
struct PageFormat {
    TextureFormat format;
    int max_reduction;
};

constexpr std::array<PageFormat, 3> page_formats{{
    {TextureFormat::r8g8b8, 4},
    {TextureFormat::r5g6b5, 4},
    {TextureFormat::dxt1, 2},
}};

// The settings file may hold any number; one without a format gets the 16-bit default.
constexpr std::size_t default_page_format = 1;

const PageFormat& page_format(int texture_format) {
    const bool known = texture_format >= 0 && texture_format < static_cast<int>(page_formats.size());
    return page_formats[known ? static_cast<std::size_t>(texture_format) : default_page_format];
}

// A page before reduction: 256 cells of 16 texels a side at most.
constexpr int max_unreduced_side = TextureStore::cells_per_side * CellTexels::tile_side;
// 4096 = 1 << 12: no page of one texel or more was reduced further.
constexpr int max_page_reduction = 12;

constexpr std::size_t low_map_page_bytes = 2 * TextureStore::cells_per_page;
constexpr std::size_t high_map_page_bytes = TextureStore::cells_per_page / 2;
constexpr std::size_t palette_file_entry_bytes = 3;
constexpr std::size_t palette_file_palette_bytes = palette_file_entry_bytes * Palette::entry_count;

// In 2048 mode the low map's codes have 14 bits, and the high map gives each cell bit 14.
constexpr uint16_t mode2048_code_mask = 0x3FFF;
constexpr uint16_t mode2048_high_code_bit = 0x4000;
constexpr uint8_t even_cell_high_code_bit = 0x10;
constexpr uint8_t odd_cell_high_code_bit = 0x01;

constexpr std::size_t dxt1_block_bytes = 8;
constexpr int dxt1_block_side = 4;

// What a cell shows when its code lies past the loaded tiles.
constexpr std::array<uint8_t, TextureStore::tile_bytes> blank_tile{};

constexpr char allocation_failed[] = "texture 用のテクスチャの確保に失敗\n";

}  // namespace

TextureStore::TextureStore() : palettes(palette_count) {}

bool TextureStore::init(DisplayContext* display_context, int page_side, int page_reduction, int page_count,
                        int texture_format, bool mipmap) {
    if (page_side <= 0 || page_reduction < 0 || page_reduction > max_page_reduction || page_count < 0) return false;
    const int64_t unreduced = int64_t{page_side} << page_reduction;
    if (unreduced > max_unreduced_side || unreduced % CellTexels::tile_side != 0) return false;

    display = display_context;
    // A reduction the format's encoder cannot fill is lowered, and the page grows to match, so
    // the texture coordinates stay as they are.
    reduction = held_reduction(page_reduction, texture_format);
    page_width = page_height = static_cast<int>(unreduced >> reduction);
    texture_scale = max_unreduced_side / static_cast<int>(unreduced);
    page_textures.resize(static_cast<std::size_t>(page_count));
    palette_rows.clear();
    for (int page = 0; page < page_count; ++page) {
        if (!create_page_texture(page, texture_format, mipmap)) return false;
    }
    mark_palettes(true);
    return true;
}

int TextureStore::held_reduction(int reduction, int texture_format) {
    return std::clamp(reduction, 0, page_format(texture_format).max_reduction);
}

bool TextureStore::create_page_texture(int page, int texture_format, bool mipmap) {
    if (page < 0 || page >= static_cast<int>(page_textures.size())) return false;
    std::unique_ptr<GraphicsTexture>& slot = page_textures[static_cast<std::size_t>(page)];
    slot.reset();
    GraphicsDevice* device = display ? display->device : nullptr;
    const auto side_width = static_cast<uint32_t>(page_width);
    const auto side_height = static_cast<uint32_t>(page_height);
    std::unique_ptr<GraphicsTexture> texture =
        device ? device->create_texture(side_width, side_height, page_format(texture_format).format, mipmap) : nullptr;
    if (!texture) {
        debug_output(allocation_failed);
        return false;
    }
    SurfaceDescription description;
    if (!texture->get_surface_desc(description)) {
        debug_output("format の取得に失敗!\n");
        return false;
    }
    // The cells are encoded at their places in a page of exactly the asked size; another size
    // would put them in the wrong places, or past the end of a smaller surface.
    if (description.width != side_width || description.height != side_height) {
        debug_output(allocation_failed);
        return false;
    }
    const std::optional<TexelFormat> format = TexelFormat::of(description);
    if (!format) {
        debug_output("サポートしていないテクスチャ形式.\n");
        return false;
    }
    texel_format = *format;
    slot = std::move(texture);
    pages_valid = false;
    return true;
}

void TextureStore::release_page_textures() {
    for (std::unique_ptr<GraphicsTexture>& texture : page_textures) texture.reset();
}

bool TextureStore::load_cg_roms(const RomFile* list) {
    for (; list && list->name; ++list) load_cg_rom(list->name, list->crc);
    return true;
}

bool TextureStore::load_cg_rom(std::string_view name, uint32_t crc) {
    const std::vector<uint8_t> bytes = read_graphics_rom(name, crc, max_cg_rom_bytes);
    const std::size_t whole_tiles = bytes.size() / tile_bytes * tile_bytes;
    cg_tiles.insert(cg_tiles.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole_tiles));
    return true;
}

bool TextureStore::load_cg_maps(std::string_view low_name, uint32_t low_crc, std::string_view high_name,
                                uint32_t high_crc, bool mode2048) {
    const std::vector<uint8_t> low = read_graphics_rom(low_name, low_crc, max_map_pages * low_map_page_bytes);
    cells.assign(low.size() / low_map_page_bytes * cells_per_page, TextureCell{});
    const uint16_t code_mask = mode2048 ? mode2048_code_mask : 0xFFFF;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].code = static_cast<uint16_t>((low[2 * i] | low[2 * i + 1] << 8) & code_mask);
    }

    const std::vector<uint8_t> high = read_graphics_rom(high_name, high_crc, max_map_pages * high_map_page_bytes);
    // One byte for two cells; the cells a short high map does not reach keep attributes 0.
    const std::size_t pairs = std::min(high.size(), cells.size() / 2);
    for (std::size_t k = 0; k < pairs; ++k) {
        const uint8_t bits = high[k];
        TextureCell& even = cells[2 * k];
        TextureCell& odd = cells[2 * k + 1];
        even.attributes = bits >> 4;
        odd.attributes = bits & 0x0F;
        if (!mode2048) continue;
        if (bits & even_cell_high_code_bit) even.code |= mode2048_high_code_bit;
        if (bits & odd_cell_high_code_bit) odd.code |= mode2048_high_code_bit;
    }
    palette_rows.clear();
    return true;
}

bool TextureStore::load_palette_file(std::string_view name) {
    FileLoader& loader = FileLoader::instance();
    const int size = loader.file_size(name);
    if (size < 0) return false;
    // A file of more palettes than there are fills them all; the rest of it is not read.
    std::vector<uint8_t> bytes(std::min<std::size_t>(static_cast<std::size_t>(size),
                                                     palettes.size() * palette_file_palette_bytes));
    // The file has no listed CRC to match.
    if (loader.load_file(name, bytes, 0) & (LOAD_NOT_FOUND | LOAD_UNZIP_ERROR)) return false;
    const std::size_t count = std::min<std::size_t>(bytes.size() / palette_file_palette_bytes, palettes.size());
    for (std::size_t p = 0; p < count; ++p) {
        Palette& palette = palettes[p];
        const uint8_t* entry = bytes.data() + p * palette_file_palette_bytes;
        for (PaletteColor& color : palette.entries) {
            color = {entry[2], entry[1], entry[0], 0};
            entry += palette_file_entry_bytes;
        }
        palette.dirty = true;
    }
    return true;
}

void TextureStore::refresh_palettes(std::span<const uint8_t> ram) {
    if (ram.size() < 3 * palette_plane_bytes) return;
    const GammaTable& gamma = gamma_table();
    const uint8_t* red = ram.data();
    const uint8_t* green = red + palette_plane_bytes;
    const uint8_t* blue = green + palette_plane_bytes;
    for (int p = 0; p < text_palette; ++p) {
        Palette& palette = palettes[static_cast<std::size_t>(p)];
        for (std::size_t e = 0; e < palette.entries.size(); ++e) {
            const std::size_t i = static_cast<std::size_t>(p) * Palette::entry_count + e;
            const PaletteColor color{gamma[blue[i]], gamma[green[i]], gamma[red[i]], 0};
            if (palette.entries[e] == color) continue;
            palette.entries[e] = color;
            palette.dirty = true;
        }
    }
}

bool TextureStore::write_cell_palettes(int page, int palette, int palette_mode, int row0, int row_end, int col0,
                                       int col_end, bool only_other_palettes) {
    // Checked: pages past the maps have no cells, and the rectangle is kept inside the page.
    if (page < 0 || page >= map_page_count()) return false;
    constexpr int last = cells_per_side - 1;
    row0 = std::max(row0, 0);
    row_end = std::min(row_end, last);
    col_end = std::min(col_end, last);
    const auto number = static_cast<uint8_t>(palette);
    const auto mode = static_cast<uint8_t>(palette_mode);
    TextureCell* page_cells = cells.data() + static_cast<std::size_t>(page) * cells_per_page;
    bool written = false;
    for (int r = row0; r < row_end; ++r) {
        for (int c = std::max(col0, 0); c < col_end; ++c) {
            TextureCell& cell = page_cells[r * cells_per_side + c];
            if (only_other_palettes && cell.palette == number) continue;
            cell.palette = number;
            cell.palette_mode = mode;
            written = true;
        }
    }
    // Until the rows are worked out again from the cells there is nothing to keep up to date.
    if ((written || !only_other_palettes) && palette_rows_current()) {
        PaletteSet* rows = palette_rows.data() + static_cast<std::size_t>(page) * cells_per_side;
        for (int r = row0; r < row_end; ++r) rows[r].set(palette_number(number));
    }
    return written;
}

void TextureStore::set_cell_palettes(int page, int palette, int palette_mode, int row0, int row_end, int col0,
                                     int col_end) {
    write_cell_palettes(page, palette, palette_mode, row0, row_end, col0, col_end, false);
}

bool TextureStore::update_cell_palettes(int page, int palette, int palette_mode, int row0, int row_end, int col0,
                                        int col_end) {
    return write_cell_palettes(page, palette, palette_mode, row0, row_end, col0, col_end, true);
}

bool TextureStore::palette_rows_current() const {
    // Cell maps replaced or resized since the rows were found need them found again; `init` and
    // `load_cg_maps` empty the rows, which a map of no pages has anyway.
    return palette_rows.size() == static_cast<std::size_t>(map_page_count()) * cells_per_side;
}

void TextureStore::find_palette_rows() {
    palette_rows.assign(static_cast<std::size_t>(map_page_count()) * cells_per_side, PaletteSet{});
    for (std::size_t i = 0; i < palette_rows.size(); ++i) {
        const TextureCell* row = cells.data() + i * cells_per_side;
        for (int c = 0; c < cells_per_side; ++c) palette_rows[i].set(palette_number(row[c].palette));
    }
}

void TextureStore::restore_lost_textures() {
    for (const std::unique_ptr<GraphicsTexture>& texture : page_textures) {
        if (!texture || !texture->is_lost()) continue;
        texture->restore();
        pages_valid = false;
        mark_palettes(true);
    }
}

void TextureStore::upload_dirty_pages() {
    PaletteSet dirty;
    for (std::size_t p = 0; p < palettes.size(); ++p) dirty.set(p, palettes[p].dirty);
    if (pages_valid && dirty.none()) return;
    if (!palette_rows_current()) find_palette_rows();
    if (mode_colors.empty()) mode_colors.resize(mode_colors_made.size());
    // Colours made in an earlier upload may be out of date.
    mode_colors_made.reset();
    bool all_written = true;
    for (int page = 0; page < static_cast<int>(page_textures.size()); ++page) {
        debug_output("#");
        if (!upload_page(page, dirty)) all_written = false;
    }
    debug_output("\n");
    // A page that could not be locked keeps the dirty palettes, so the next frame tries again
    // instead of leaving it stale until its palettes change.
    if (!all_written) return;
    pages_valid = true;
    mark_palettes(false);
}

bool TextureStore::upload_page(int page, const PaletteSet& dirty) {
    if (page >= map_page_count()) return true;  // no cells to encode
    const int side = CellTexels::tile_side >> reduction;
    // Checked: init keeps pages to whole cells and 256 of them a side; this holds to that.
    const int rows = std::min(page_height / side, cells_per_side);
    const int columns = std::min(page_width / side, cells_per_side);
    const TextureCell* page_cells = cells.data() + static_cast<std::size_t>(page) * cells_per_page;
    PaletteSet* row_palettes = palette_rows.data() + static_cast<std::size_t>(page) * cells_per_side;
    GraphicsTexture* texture = page_textures[static_cast<std::size_t>(page)].get();
    LockedSurface surface;
    bool locked = false;
    // Runs of cell rows that had cells encoded, each with the columns from its first encoded
    // cell to its last: at most every other row starts a run.
    struct Run {
        int first_row;
        int end_row;
        int first_column;
        int end_column;
    };
    std::array<Run, cells_per_side / 2 + 1> runs{};
    std::size_t run_count = 0;
    for (int r = 0; r < rows; ++r) {
        if ((row_palettes[r] & dirty).none()) continue;
        PaletteSet used;
        int first_encoded = columns;
        int end_encoded = 0;
        const TextureCell* row = page_cells + r * cells_per_side;
        for (int c = 0; c < columns; ++c) {
            const TextureCell& cell = row[c];
            const std::size_t number = palette_number(cell.palette);
            used[number] = true;
            if (!dirty[number]) continue;
            if (!locked) {
                if (!texture || !texture->lock(surface)) {
                    debug_output("lock に失敗!\n");
                    return false;
                }
                locked = true;
            }
            const CellTexels texels(tile(cell.code), mode_colors_of(cell), cell.attributes, reduction);
            if (texel_format.is_dxt1) {
                encode_dxt1_cell(texels, surface.bits, r, c);
            } else {
                encode_rgb_cell(texels, surface.bits, r, c);
            }
            first_encoded = std::min(first_encoded, c);
            end_encoded = c + 1;
        }
        // Cells past the page's columns are never encoded, so their palettes need no place here.
        row_palettes[r] = used;
        if (end_encoded == 0) continue;
        Run* last = run_count > 0 ? &runs[run_count - 1] : nullptr;
        if (last != nullptr && last->end_row == r) {
            last->end_row = r + 1;
            last->first_column = std::min(last->first_column, first_encoded);
            last->end_column = std::max(last->end_column, end_encoded);
        } else {
            runs[run_count++] = {r, r + 1, first_encoded, end_encoded};
        }
    }
    if (!locked) return true;
    std::array<TexelRect, runs.size()> changed{};
    for (std::size_t i = 0; i < run_count; ++i) {
        const Run& run = runs[i];
        changed[i] = {static_cast<uint32_t>(run.first_column * side), static_cast<uint32_t>(run.first_row * side),
                      static_cast<uint32_t>((run.end_column - run.first_column) * side),
                      static_cast<uint32_t>((run.end_row - run.first_row) * side)};
    }
    texture->unlock_rects(std::span<const TexelRect>(changed.data(), run_count));
    return true;
}

void TextureStore::encode_rgb_cell(const CellTexels& texels, uint8_t* bits, int cell_row, int cell_col) const {
    const int side = texels.side();
    const std::ptrdiff_t pitch = texel_format.pitch;
    const int bytes_per_pixel = texel_format.bytes_per_pixel;
    uint8_t* first = bits + cell_row * side * pitch + std::ptrdiff_t{cell_col} * side * bytes_per_pixel;
    texels.visit_texels([&](int i, int j, const PaletteColor& color) {
        texel_format.write(first + i * pitch + j * bytes_per_pixel, color);
    });
}

void TextureStore::encode_dxt1_cell(const CellTexels& texels, uint8_t* bits, int cell_row, int cell_col) const {
    // The page's blocks form a dense array, page_width / 4 to a block row, whatever the pitch.
    const int side = texels.side();
    const int blocks = side / dxt1_block_side;
    const std::size_t blocks_per_row = static_cast<std::size_t>(page_width / dxt1_block_side);
    const std::size_t first_block = static_cast<std::size_t>(cell_row * blocks) * blocks_per_row +
                                    static_cast<std::size_t>(cell_col * blocks);
    std::array<PaletteColor, CellTexels::tile_side * CellTexels::tile_side> cell_texels;
    texels.visit_texels([&](int i, int j, const PaletteColor& color) {
        cell_texels[static_cast<std::size_t>(i * side + j)] = color;
    });
    std::array<PaletteColor, dxt1_block_side * dxt1_block_side> block_texels;
    for (int by = 0; by < blocks; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            for (int y = 0; y < dxt1_block_side; ++y) {
                const PaletteColor* row = &cell_texels[static_cast<std::size_t>((by * dxt1_block_side + y) * side +
                                                                                bx * dxt1_block_side)];
                std::copy_n(row, dxt1_block_side, &block_texels[static_cast<std::size_t>(y * dxt1_block_side)]);
            }
            const Dxt1Block block = encode_dxt1_block(block_texels);
            const std::size_t index = first_block + static_cast<std::size_t>(by) * blocks_per_row + bx;
            std::memcpy(bits + index * dxt1_block_bytes, block.data(), block.size());
        }
    }
}

std::span<const uint8_t, TextureStore::tile_bytes> TextureStore::tile(uint16_t code) const {
    // Checked: a code past the loaded tiles shows a blank tile.
    const std::size_t start = std::size_t{code} * tile_bytes;
    if (start + tile_bytes > cg_tiles.size()) return blank_tile;
    return std::span<const uint8_t, tile_bytes>(cg_tiles.data() + start, tile_bytes);
}

const Palette& TextureStore::palette_of(const TextureCell& cell) const {
    return palettes[palette_number(cell.palette)];
}

const ModeColors& TextureStore::mode_colors_of(const TextureCell& cell) {
    // Masked: 8 modes, as the mode rules take them.
    const std::size_t key = palette_number(cell.palette) * palette_modes + (cell.palette_mode & (palette_modes - 1));
    if (!mode_colors_made[key]) {
        mode_colors[key] = ModeColors(palette_of(cell), cell.palette_mode);
        mode_colors_made[key] = true;
    }
    return mode_colors[key];
}

void TextureStore::mark_palettes(bool dirty) {
    for (Palette& palette : palettes) palette.dirty = dirty;
}
