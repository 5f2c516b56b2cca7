#include "tests/support/graphics_rom/point_rom_image.h"
#include "tests/video/display_list_fixture.h"
#include "video/display_list_processor.h"
#include "video/matrix_operations.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// Display lists, window blocks and matrix slots made up at random, over models decoded from a
// synthetic point ROM: whatever the game leaves in polygon RAM, the list walk ends, touches
// nothing outside its buffers (the sanitizer builds watch that), and hands the device only
// finite matrices, depth ranges inside 0..1 and indices inside their vertices.

namespace {

constexpr int frames = 1000;
constexpr uint32_t list_limit = 0x20000 - DisplayListProcessor::list_end_margin;
constexpr uint32_t fuzz_models = 6;

// Textured, flat-coloured, prioritised, far-class and multi-mesh models, decoded as at load.
std::vector<uint32_t> fuzz_point_rom() {
    PointRomImage image(PolygonizerCore::first_model + fuzz_models);
    QuadFields textured;
    textured.texture_page = 1;
    textured.palette = 9;
    textured.corners = square_corners(-8, -8, 32, 48, 70);
    QuadFields flat = textured;
    flat.palette_mode = 1;
    flat.texture_page = 0;
    QuadFields prioritised = textured;
    prioritised.depth_word = 0x100400;  // far enough on that priority 0 would start before depth 0
    QuadFields far_class = textured;
    far_class.depth_word = 1u << 21 | 0x100800;
    QuadFields single_sided = textured;
    single_sided.single_sided = true;
    single_sided.corners = square_corners(8, 8, 4000, 4000);
    const uint32_t first = image.add_mesh({quad_data(textured), quad_data(flat)});
    const uint32_t second = image.add_mesh({quad_data(prioritised), quad_data(far_class)});
    const uint32_t third = image.add_mesh({quad_data(single_sided), {1, 2, 3}});
    for (uint32_t model = 0; model < fuzz_models; ++model) {
        std::vector<uint32_t> meshes{first, second, third};
        meshes.resize(model % 3 + 1);
        image.set_model(PolygonizerCore::first_model + model, meshes);
    }
    return image.words;
}

class DisplayListFuzzTest : public DisplayListFixture {
protected:
    void SetUp() override {
        DisplayListFixture::SetUp();
        PolygonizerCore& core = polygonizer->core;
        ASSERT_TRUE(core.textures.init(&display, 256, 0, 2, 0, false));
        core.textures.cells.assign(2 * std::size_t{TextureStore::cells_per_page}, TextureCell{});
        core.point_rom = fuzz_point_rom();
        core.decode_models();
        ASSERT_EQ(core.models.size(), PolygonizerCore::first_model + fuzz_models);
    }

    uint32_t random_word() { return static_cast<uint32_t>(generator() & 0xFFFF); }
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(generator() % bound); }
    bool chance(uint32_t percent) { return below(100) < percent; }

    // Mostly windows of a sane shape, each field sometimes anything at all.
    void fill_window_blocks() {
        for (uint32_t window = 0; window < 8; ++window) {
            for (uint32_t at = 0; at < window_block_size; at += 2) window_word(window, at, random_word());
            const std::array<std::pair<uint32_t, uint16_t>, 5> sane{{
                {0x3A, static_cast<uint16_t>(below(120))},
                {0x3E, static_cast<uint16_t>(below(330))},
                {0x42, static_cast<uint16_t>(below(250))},
                {0x56, static_cast<uint16_t>(below(200) - 100)},
                {0x5A, static_cast<uint16_t>(below(200) - 100)},
            }};
            for (auto [at, value] : sane) {
                if (chance(80)) window_word(window, at, value);
            }
            if (chance(80)) bus.write(polygon_base + window_blocks + window * window_block_size + 0x53, below(9), 1);
        }
    }

    void fill_registers() {
        for (uint32_t at : {0x100u, 0x180u, 0x200u, 0x11u, 0x13u, 0x15u}) bus.write(register_base + at, below(256), 1);
        bus.write(fog_table_base + 0xC80, below(256), 1);
    }

    DisplayListEntryBytes random_entry(uint32_t size, uint16_t kind) {
        DisplayListEntryBytes entry(size, kind);
        for (uint32_t at = 4; at + 2 <= size; at += 2) entry.word(at, static_cast<uint16_t>(random_word()));
        return entry;
    }

    uint16_t window_index() { return static_cast<uint16_t>(chance(90) ? below(8) : random_word()); }
    uint16_t slot_index() { return static_cast<uint16_t>(chance(90) ? below(32) : random_word()); }

    // One entry of any kind, with fields in range more often than not, and mostly of the size
    // the walk takes it for, so that lists run long.
    void add_random_entry(DisplayListWriter& writer) {
        constexpr std::array<uint32_t, 3> model_sizes{16, 44, 20};
        switch (below(24)) {
            case 0:
                writer.add(random_entry(8, static_cast<uint16_t>(0x8000 + below(3))).word(6, window_index()));
                placement = 1;
                break;
            case 1:
                writer.add(random_entry(8, 0x8000).word(6, window_index()));
                placement = 0;
                break;
            case 2:
                writer.add(random_entry(120, 0x8004));
                break;
            case 3:
            case 4: {
                const bool translated = chance(50);
                DisplayListEntryBytes slot = random_entry(translated ? 60 : 44, 0x8008).word(6, slot_index());
                writer.add(translated ? slot.word(0x2A, 0) : slot.word(0x2A, 0xFFFF));
                break;
            }
            case 5:
                writer.add(random_entry(16, 0x8009).word(6, slot_index()).word(0xA, slot_index()).word(0xE, slot_index()));
                break;
            case 6:
                writer.add(DisplayListEntryBytes(4, 0x800A));
                placement = 2;
                break;
            case 7:
                writer.add(DisplayListEntryBytes(4, 0x8010));
                for (uint32_t k = below(6); k > 0; --k) writer.long_word(random_word());
                if (chance(90)) writer.long_word(0x0000FFFF);
                break;
            case 8:
                writer.add(random_entry(chance(50) ? 44 : 20, chance(50) ? 0x8007 : 0x8017));
                break;
            case 9:
                // Anything at all: an entry of another size, a command outside the table or a stray long.
                if (chance(10)) writer.long_word(random_word() << 16 | random_word());
                break;
            default: {
                const uint16_t model =
                    static_cast<uint16_t>(chance(90) ? below(fuzz_models + 2) : random_word() & 0x7FFF);
                writer.add(random_entry(model_sizes[placement], model).word(6, slot_index()));
                break;
            }
        }
    }

    void write_list(uint32_t start) {
        DisplayListWriter writer = list(start);
        placement = 0;
        const bool ended = chance(70);
        const uint32_t entries = ended ? below(200) : 0xFFFFFFFF;
        // Without an end word the list runs on to the limit of polygon RAM.
        for (uint32_t k = 0; k < entries && writer.next_address() + 120 < polygon_base + list_limit; ++k) {
            add_random_entry(writer);
        }
        if (ended) writer.end();
    }

    void expect_sound_calls() {
        for (const TransformSet& set : recorder().calls_of<TransformSet>()) {
            ASSERT_TRUE(matrix_is_finite(set.matrix)) << "transform " << static_cast<int>(set.which);
        }
        for (const ViewportSet& set : recorder().calls_of<ViewportSet>()) {
            const Viewport& v = set.viewport;
            ASSERT_TRUE(std::isfinite(v.min_z) && std::isfinite(v.max_z));
            ASSERT_GE(v.min_z, 0.0f);
            ASSERT_LE(v.min_z, v.max_z);
            ASSERT_LE(v.max_z, 1.0f);
        }
        for (const DrawCall& draw : recorder().calls_of<DrawCall>()) {
            if (!draw.indices) continue;
            const std::size_t count = draw.vertices<LitVertex>().size();
            for (uint16_t index : *draw.indices) ASSERT_LT(index, count);
        }
    }

    std::mt19937 generator{22};
    // The placement the walk is in: the size of its model entries.
    std::size_t placement = 0;
};

TEST_F(DisplayListFuzzTest, AnyPolygonRamIsWalkedToItsEndSafely) {
    for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(frame);
        polygonizer->core.depth_bias = chance(50);
        fill_window_blocks();
        fill_registers();
        const bool bank1 = chance(50);
        bus.write(polygon_base + 0x08, bank1 ? 1 : 0, 4);
        write_list(bank1 ? bank1_list : bank0_list);
        request_frame();
        recorder().clear_calls();
        process_display_list(*polygon, *polygonizer);
        ASSERT_NO_FATAL_FAILURE(expect_sound_calls());
        // The closing steps ran: the request is taken and both lists are left empty.
        EXPECT_EQ(polygon->render_request, 0);
        EXPECT_EQ(ram_long(bank0_list), 0x0000FFFFu);
        EXPECT_EQ(ram_long(bank1_list), 0x0000FFFFu);
    }
}

}  // namespace
