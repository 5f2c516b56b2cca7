#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/gl_display.h"
#include "video/texture_store.h"

namespace {

// The texture settings of a board and the render step's work when palettes change: K palettes
// each used by 256 cells (a 16 x 16 block of one page), all other cells in palette 127, which
// the palette RAM never changes.
struct PageSetup {
    int unreduced_side;
    int reduction;
    int page_count;
    int texture_format;
};

// The default settings on the Rave Racer boards: 4096-texel pages reduced twice, 16-bit texels.
constexpr PageSetup default_pages{4096, 2, 16, 1};
// Full-size 24-bit pages (two of them: one is 48 MB).
constexpr PageSetup full_size_pages{4096, 0, 2, 0};
// DXT1 at the default reduction.
constexpr PageSetup dxt1_pages{4096, 2, 16, 2};

constexpr int palette_block_side = 16;
constexpr int blocks_per_side = TextureStore::cells_per_side / palette_block_side;
constexpr int unused_palette = TextureStore::text_palette;

class PaletteScene {
public:
    explicit PaletteScene(const PageSetup& setup) {
        GlDisplay& gl = GlDisplay::instance();
        if (!store.init(&gl.display(), setup.unreduced_side >> setup.reduction, setup.reduction, setup.page_count,
                        setup.texture_format, false)) {
            std::fprintf(stderr, "page textures could not be made\n");
            std::exit(1);
        }
        std::mt19937 random(7);
        store.cg_tiles.resize(256 * TextureStore::tile_bytes);
        for (uint8_t& texel : store.cg_tiles) texel = static_cast<uint8_t>(random());
        store.cells.assign(static_cast<std::size_t>(setup.page_count) * TextureStore::cells_per_page, {});
        // Written directly: the palette assignments stop short of the last row and column.
        for (TextureCell& cell : store.cells) {
            cell.code = static_cast<uint16_t>(random() % 256);
            cell.attributes = static_cast<uint8_t>(random() % 16);
            cell.palette = unused_palette;
        }
        // Palette p in block p / pages of page p % pages, the blocks spread over the page.
        for (int palette = 0; palette < unused_palette; ++palette) {
            const int page = palette % setup.page_count;
            const int block = (palette / setup.page_count) * 37 % (blocks_per_side * blocks_per_side);
            const int row = block / blocks_per_side * palette_block_side;
            const int column = block % blocks_per_side * palette_block_side;
            store.set_cell_palettes(page, palette, palette % 8, row, row + palette_block_side, column,
                                    column + palette_block_side);
        }
        for (Palette& palette : store.palettes) {
            for (PaletteColor& color : palette.entries) {
                color = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                         static_cast<uint8_t>(random()), 0};
            }
        }
        store.upload_dirty_pages();
    }

    // Palettes 0 .. count - 1 take new colours, as a refresh from changed palette RAM gives them.
    void change_palettes(int count) {
        ++generation;
        for (int p = 0; p < count; ++p) {
            Palette& palette = store.palettes[static_cast<std::size_t>(p)];
            palette.entries[0].red = static_cast<uint8_t>(generation);
            palette.dirty = true;
        }
    }

    TextureStore store;

private:
    int generation = 0;
};

void upload_changed_palettes(benchmark::State& state, const PageSetup& setup) {
    PaletteScene scene(setup);
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        scene.change_palettes(count);
        scene.store.upload_dirty_pages();
    }
}

void BM_upload_changed_palettes_default_pages(benchmark::State& state) {
    upload_changed_palettes(state, default_pages);
}
BENCHMARK(BM_upload_changed_palettes_default_pages)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_upload_changed_palettes_dxt1_pages(benchmark::State& state) { upload_changed_palettes(state, dxt1_pages); }
BENCHMARK(BM_upload_changed_palettes_dxt1_pages)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_upload_changed_palettes_full_size_24_bit_pages(benchmark::State& state) {
    upload_changed_palettes(state, full_size_pages);
}
BENCHMARK(BM_upload_changed_palettes_full_size_24_bit_pages)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

// One 2D quad a frame that takes cells to another palette and back: its cells, not its page.
void BM_upload_after_cell_palette_change_default_pages(benchmark::State& state) {
    PaletteScene scene(default_pages);
    int palette = 0;
    for (auto _ : state) {
        palette = palette == 3 ? 4 : 3;
        if (scene.store.update_cell_palettes(0, palette, 0, 100, 102, 100, 102)) {
            scene.store.palettes[static_cast<std::size_t>(palette)].dirty = true;
        }
        scene.store.upload_dirty_pages();
    }
}
BENCHMARK(BM_upload_after_cell_palette_change_default_pages)->Unit(benchmark::kMicrosecond);

void BM_refresh_palettes_one_changed(benchmark::State& state) {
    PaletteScene scene(default_pages);
    std::vector<uint8_t> ram(3 * TextureStore::palette_plane_bytes, 0x40);
    for (auto _ : state) {
        ram[0] ^= 1;
        scene.store.refresh_palettes(ram);
    }
}
BENCHMARK(BM_refresh_palettes_one_changed)->Unit(benchmark::kMicrosecond);

}  // namespace
