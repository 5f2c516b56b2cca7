#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/polygonizer_core.h"

namespace {

constexpr uint32_t meshes_per_model = 2;
constexpr uint32_t quads_per_mesh = 3;
// Table word, the meshes' length and size words and 24-word quads, and the list.
constexpr uint32_t words_per_model =
    1 + meshes_per_model * (1 + quads_per_mesh * 25) + meshes_per_model + 1;

// A well-formed point ROM of about `words` words in the shape of a board's: the model table, then
// each model's meshes of textured quads, each quad of its own place and depth priority, and its
// object list.
std::vector<uint32_t> well_formed_rom(std::size_t words) {
    const auto models = static_cast<uint32_t>(words / words_per_model);
    PointRomImage image(PolygonizerCore::first_model + models);
    for (uint32_t model = 0; model < models; ++model) {
        std::vector<uint32_t> meshes;
        for (uint32_t mesh = 0; mesh < meshes_per_model; ++mesh) {
            std::vector<std::vector<uint32_t>> quads;
            for (uint32_t quad = 0; quad < quads_per_mesh; ++quad) {
                QuadFields fields;
                fields.texture_page = (model + quad) % 4;
                fields.palette = model % 127;
                fields.depth_word = 0x1000 + model * 8 + quad;
                const auto at = static_cast<int32_t>(16 * (mesh * quads_per_mesh + quad));
                fields.corners = square_corners(at, at, 16 * quad, 16 * mesh, 32);
                quads.push_back(quad_data(fields));
            }
            meshes.push_back(image.add_mesh(quads));
        }
        image.set_model(PolygonizerCore::first_model + model, meshes);
    }
    return image.words;
}

// The same ROM damaged so that no object list has its end word: each reads on to the ROM's end.
std::vector<uint32_t> rom_without_list_ends(std::size_t words) {
    std::vector<uint32_t> rom = well_formed_rom(words);
    std::ranges::replace(rom, list_end_word, 0u);
    return rom;
}

template <class Build>
void decode_models(benchmark::State& state, Build build) {
    PolygonizerCore core;
    core.textures.texture_scale = 1;
    core.textures.cells.assign(TextureStore::cells_per_page * 4, TextureCell{});
    core.point_rom = build(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        core.decode_models();
        benchmark::DoNotOptimize(core.models.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(core.point_rom.size()));
    state.counters["models"] = static_cast<double>(core.models.size());
}

// Up to 2^20 words, two banks of 2^19.
BENCHMARK_CAPTURE(decode_models, well_formed, well_formed_rom)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode_models, lists_without_end_words, rom_without_list_ends)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
