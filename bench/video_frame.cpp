#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bus/memory_bus.h"
#include "tests/video/display_list_writer.h"
#include "tests/video/point_polygonizer_at.h"
#include "tests/video/polygon_device_bus.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/bg_layer_renderer.h"
#include "video/display_list_processor.h"
#include "video/polygon_device.h"
#include "video/polygonizer.h"

// Qt's keywords (its "slots") after the video headers, which use the word.
#include "bench/gl_display.h"

namespace {

// What one drawn frame costs the main thread on the OpenGL device, step by step: the display
// list with its model draws, the text layer and the fade. The renderer draws the frame when it
// is shown, outside the timed part.

constexpr int model_count = 64;
constexpr int quads_per_model = 16;
constexpr int page_count = 4;

// A game's scene: 64 models of 16 textured quads each (a 4 x 4 grid, each model on one of four
// pages in its own palette), placed in a grid in front of window 0, which spans the screen.
class ModelScene : PolygonDeviceBus {
public:
    // Models behind the viewer draw no pixel: the renderer then has almost nothing to set up, so
    // what is left is the cost of the draws themselves.
    explicit ModelScene(bool behind_viewer)
        : depth_sign(behind_viewer ? -1 : 1) {
        // Fog density, the fade at white.
        bus.write(fog_table_base + 0xC80, 0x40, 1);
        for (uint32_t at : {0x11u, 0x13u, 0x15u}) bus.write(register_base + at, 0x100, 2);

        DisplayContext& display = GlDisplay::instance().display();
        point_polygonizer_at(*polygonizer, display);
        PolygonizerCore& core = polygonizer->core;
        if (!core.textures.init(&display, 1024, 2, page_count, 1, false)) std::exit(1);
        core.textures.cg_tiles.assign(16 * TextureStore::tile_bytes, 0);
        for (std::size_t i = 0; i < core.textures.cg_tiles.size(); ++i) {
            core.textures.cg_tiles[i] = static_cast<uint8_t>(i * 7);
        }
        core.textures.cells.assign(std::size_t{TextureStore::cells_per_page} * page_count, {});
        core.point_rom = model_rom();
        core.decode_models();
        core.put_models_on_device();
        core.texture_filtering = true;
        core.depth_bias = true;
        core.begin_frame();

        write_window();
        write_list();
    }

    // One frame's display-list step, as the render step runs it.
    void process() {
        restore_list_heads();
        process_display_list(*polygon, *polygonizer);
    }

    std::unique_ptr<Polygonizer> polygonizer = Polygonizer::create();

private:
    static std::vector<uint32_t> model_rom() {
        PointRomImage image(model_base + model_count);
        for (uint32_t model = 0; model < model_count; ++model) {
            std::vector<std::vector<uint32_t>> quads;
            for (int q = 0; q < quads_per_model; ++q) {
                QuadFields quad;
                quad.shaded = true;
                quad.palette = model % 32;
                quad.texture_page = model % page_count;
                const int32_t x = (q % 4 - 2) * 500;
                const int32_t y = (q / 4 - 2) * 500;
                const auto u = static_cast<uint32_t>(model % 16 * 256 + q % 4 * 32);
                const auto v = static_cast<uint32_t>(model / 16 * 256 + q / 4 * 32);
                quad.corners = {{{x, y, 0, u, v, 40},
                                 {x + 500, y, 0, u + 31, v, 80},
                                 {x + 500, y + 500, 0, u + 31, v + 31, 120},
                                 {x, y + 500, 0, u, v + 31, 60}}};
                quads.push_back(quad_data(quad));
            }
            image.set_model(model_base + model, {image.add_mesh(quads)});
        }
        return image.words;
    }

    // Window 0: 640 x 480 around the screen's centre, a 90-degree field, cleared each frame.
    void write_window() {
        PolygonWindowBlock& block = polygon->window_blocks[0];
        block.write(0x00, 1, 4);
        for (uint32_t cosine_at : {0x0Au, 0x12u, 0x1Au}) block.write(cosine_at, 0x4000, 2);
        block.write(0x3A, 90, 2);
        block.write(0x3E, 320, 2);
        block.write(0x42, 240, 2);
    }

    // Bank 0's list: window 0 with translated placement, then the 64 models in a grid.
    void write_list() {
        DisplayListWriter entries = list(bank0_list);
        entries.add(DisplayListEntryBytes(8, 0x8000).word(6, 0));
        for (uint16_t model = 0; model < model_count; ++model) {
            entries.add(DisplayListEntryBytes(16, model)
                            .long_word(4, (model % 8 - 4) * 1200)
                            .long_word(8, (model / 8 - 4) * 900)
                            .long_word(12, depth_sign * (6000 + model * 50)));
        }
        entries.end();
        head = ram_long(bank0_list);
    }

    // The game writes the list and asks for a frame each time; the processor empties the heads.
    void restore_list_heads() {
        polygon->MemoryDevice::write(polygon_base + bank0_list, head, 4);
        request_frame();
    }

    int depth_sign;
    uint32_t head = 0;
};

// Argument 1: the models lie behind the viewer.
void BM_display_list_64_models_1024_quads(benchmark::State& state) {
    GlDisplay& gl = GlDisplay::instance();
    ModelScene scene(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        gl.begin_frame();
        state.ResumeTiming();
        scene.process();
        state.PauseTiming();
        gl.end_frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_display_list_64_models_1024_quads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The text layer with 165 visible cells of 40 glyphs, all cached after the first frame.
void BM_bg_layer_165_cells(benchmark::State& state) {
    GlDisplay& gl = GlDisplay::instance();
    static const BgLayerRenderer::Gamma gamma = [] {
        BgLayerRenderer::Gamma table{};
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
        return table;
    }();
    BgLayerRenderer renderer(gamma);
    if (!renderer.init(1024, 64, &gl.display(), 64, 16, 1)) std::exit(1);
    for (int entry = 0; entry < 256; ++entry) {
        renderer.set_palette_entry(entry / 16, entry % 16, static_cast<uint8_t>(entry), 0x80, 0x40,
                                   entry % 16 == 15 ? 0 : 0xFF);
    }
    std::vector<uint8_t> bg(0x2000);
    std::vector<uint8_t> pcg(0x1E000);
    for (std::size_t i = 0; i < pcg.size(); ++i) pcg[i] = static_cast<uint8_t>(i * 13);
    for (int cell = 0; cell < 64 * 64; ++cell) {
        const bool shown = cell % 64 < 40 && cell / 64 < 30 && cell % 7 == 0;
        const uint16_t code = shown ? static_cast<uint16_t>(0x41 + cell % 40) : 0x20;
        bg[static_cast<std::size_t>(cell) * 2] = static_cast<uint8_t>((cell % 16) << 4 | code >> 8);
        bg[static_cast<std::size_t>(cell) * 2 + 1] = static_cast<uint8_t>(code);
    }
    gl.begin_frame();
    renderer.render(bg, pcg, false);
    gl.end_frame();
    for (auto _ : state) {
        state.PauseTiming();
        gl.begin_frame();
        state.ResumeTiming();
        renderer.render(bg, pcg, false);
        state.PauseTiming();
        gl.end_frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_bg_layer_165_cells)->Unit(benchmark::kMicrosecond);

// A frame with a white fade and no interlace, shown: what the fade adds to a frame, renderer
// included, is this less BM_frame_without_fade.
void frame_with_fade(benchmark::State& state, bool fade) {
    GlDisplay& gl = GlDisplay::instance();
    DisplayContext& display = gl.display();
    for (auto _ : state) {
        gl.begin_frame();
        display.fill_rect(0.5f, 0.25f, 1.0f, 0, 0, 640, 480, 0.5f);
        if (fade) display.fade(1.0f, 1.0f, 1.0f);
        gl.end_frame();
    }
}

void BM_frame_with_white_fade(benchmark::State& state) { frame_with_fade(state, true); }
BENCHMARK(BM_frame_with_white_fade)->Unit(benchmark::kMicrosecond);

void BM_frame_without_fade(benchmark::State& state) { frame_with_fade(state, false); }
BENCHMARK(BM_frame_without_fade)->Unit(benchmark::kMicrosecond);

}  // namespace
