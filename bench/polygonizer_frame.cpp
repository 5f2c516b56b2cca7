#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "tests/video/point_polygonizer_at.h"
#include "tests/video/polygon_device_bus.h"
#include "video/display_context.h"
#include "video/display_list_processor.h"
#include "video/polygonizer.h"

namespace {

constexpr uint32_t window = 1;
constexpr uint16_t select_window_command = 0x8000;
constexpr uint16_t model_number = 0;  // the table's model 69

// A frame of `models` copies of one model of `quads` textured quads, placed one after another
// in a quarter-screen window, through the display-list processor and the polygonizer into the
// recording device (which keeps a copy of every call, as a driver takes the data).
class Frame {
public:
    Frame(uint32_t models, uint32_t quads) {
        display.init(480, 640, nullptr, -1, false, 32, 32, 60);
        point_polygonizer_at(*polygonizer, display);
        PolygonizerCore& core = polygonizer->core;
        core.depth_bias = true;
        core.textures.init(&display, 256, 0, 1, 0, false);
        core.textures.cells.assign(TextureStore::cells_per_page, TextureCell{});
        core.point_rom = model_rom(quads);
        core.decode_models();

        for (uint32_t cosine_at : {0x0Au, 0x12u, 0x1Au}) polygon_ram.window_word(window, cosine_at, 32767);
        polygon_ram.window_word(window, 0x3A, 90);
        polygon_ram.window_word(window, 0x3E, 160);
        polygon_ram.window_word(window, 0x42, 120);
        DisplayListWriter list = polygon_ram.list(PolygonDeviceBus::bank0_list);
        list.add(DisplayListEntryBytes(8, select_window_command).word(6, window));
        for (uint32_t k = 0; k < models; ++k) {
            const auto step = static_cast<int32_t>(k % 64) * 500 - 16000;
            list.add(DisplayListEntryBytes(16, model_number).long_word(4, step).long_word(8, step).long_word(0xC, 100000));
        }
        list.end();
    }

    void draw() {
        device().clear_calls();
        // The walk leaves an empty list at the head; the rest of the list stays.
        polygon_ram.bus.write(PolygonDeviceBus::polygon_base + PolygonDeviceBus::bank0_list, select_window_command, 4);
        polygon_ram.request_frame();
        process_display_list(*polygon_ram.polygon, *polygonizer);
    }

    RecordingDevice& device() { return system.last_context->recording_device(); }

private:
    // One model of `quads` squares on one texture page, each in a place of its own.
    static std::vector<uint32_t> model_rom(uint32_t quads) {
        PointRomImage image(PolygonizerCore::first_model + 1);
        std::vector<std::vector<uint32_t>> entries;
        for (uint32_t q = 0; q < quads; ++q) {
            QuadFields quad;
            quad.texture_page = 0;
            quad.palette = 3;
            const auto at = static_cast<int32_t>(q) * 20;
            quad.corners = square_corners(at, -at, (q % 8) * 16, (q / 8 % 8) * 16, 40);
            entries.push_back(quad_data(quad));
        }
        image.set_model(PolygonizerCore::first_model + model_number, {image.add_mesh(entries)});
        return image.words;
    }

    RecordingGraphicsSystem system;
    DisplayContext display{system};
    std::unique_ptr<Polygonizer> polygonizer = Polygonizer::create();
    PolygonDeviceBus polygon_ram;
};

void draw_frame(benchmark::State& state) {
    const auto models = static_cast<uint32_t>(state.range(0));
    const auto quads = static_cast<uint32_t>(state.range(1));
    Frame frame(models, quads);
    frame.draw();  // the pages' first encoding
    std::size_t model_draws = 0;
    for (const DrawCall& draw : frame.device().calls_of<DrawCall>()) model_draws += draw.indices ? 1 : 0;
    if (model_draws != models) {
        state.SkipWithError("the frame does not draw every model");
        return;
    }
    for (auto _ : state) frame.draw();
    const auto drawn = static_cast<double>(state.iterations()) * models;
    state.counters["per_model"] = benchmark::Counter(drawn, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_quad"] =
        benchmark::Counter(drawn * quads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(draw_frame)->ArgsProduct({{16, 256, 1024}, {1, 16, 64}})->ArgNames({"models", "quads"});

}  // namespace
