/*
 * Draws hand-made and decoded models and single 2D quads on a recording device, and checks the
 * calls this makes. The fixture gives the core two small page textures and a known viewport, then
 * empties the log. For a model, each batch selects its page and fog and is drawn once, within a
 * narrowed depth range where bias or a front class asks for it. Flat batches take their colours
 * from the palettes as they are drawn. Further tests cover one device mesh shared by the decoded
 * batches, and the states set at the start of a frame.
 */
#include "platform/gfx/memory_mesh.h"
#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/display_context.h"
#include "video/polygonizer_core.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

constexpr int page_count = 2;
// Coordinates of 2D quads therefore have to be widened by 4096 / 256 = 16.
constexpr int page_side = 256;  // 16 times smaller than the board's pages
// The depth range is 0.5 long, which the expected biased depths below are worked out from.
const Viewport view_port{100, 50, 400, 300, 0.25f, 0.75f};

class PolygonizerDrawTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
        // The core draws through the display and its textures are created on it, so the display
        // has to be initialised before either is set up.
        core.display = &display;
        ASSERT_TRUE(core.textures.init(&display, page_side, 0, page_count, 0, false));
        core.textures.cells.assign(std::size_t{TextureStore::cells_per_page} * page_count, TextureCell{});
        // Drawing a batch in a changed depth range ends by giving this viewport back. It is set
        // before the log is emptied, so that only viewports set later are seen.
        ASSERT_TRUE(recorder().set_viewport(view_port));
        recorder().clear_calls();
    }

    RecordingDevice& recorder() { return system.last_context->recording_device(); }
    const GraphicsTexture* page(int number) const { return core.textures.page_textures[number].get(); }

    // A triangle with both windings, whose vertices are white and whose texture coordinates are
    // ordinary fractions. Tests of flat batches replace the coordinates with palette numbers.
    static Batch batch(int texture_page, bool fog, int priority, int depth_class) {
        Batch result;
        result.texture_page = texture_page;
        result.fog = fog;
        result.depth_priority = priority;
        result.depth_class = depth_class;
        result.vertices = {{0, 0, 0, 0, 0x00FFFFFF, 0, 0.25f, 0.25f},
                           {1, 0, 0, 0, 0x00FFFFFF, 0, 0.5f, 0.25f},
                           {1, 1, 0, 0, 0x00FFFFFF, 0, 0.5f, 0.5f}};
        result.indices = {0, 1, 2, 2, 1, 0};
        return result;
    }

    // The viewports set while drawing, in order.
    std::vector<Viewport> viewports() const {
        std::vector<Viewport> result;
        for (const ViewportSet& set : system.last_context->recording_device().calls_of<ViewportSet>()) {
            result.push_back(set.viewport);
        }
        return result;
    }

    RecordingGraphicsSystem system;
    DisplayContext display{system};
    PolygonizerCore core;
};

TEST_F(PolygonizerDrawTest, ABatchIsOneIndexedDrawWithItsPageAndFog) {
    Model model;
    model.batches = {batch(1, true, 0, 0), batch(0, false, 0, 2)};
    core.draw_model(model, recorder(), false, false);

    const std::vector<DeviceCall>& calls = recorder().calls();
    // Three calls for each batch, in the order texture, fog, draw. The checks below go by
    // position, so a call added in between would show.
    ASSERT_EQ(calls.size(), 6u);
    const auto& first_texture = std::get<TextureSet>(calls[0]);
    EXPECT_EQ(first_texture.stage, 0u);
    EXPECT_EQ(first_texture.texture, page(1));
    const auto& first_fog = std::get<RenderStateSet>(calls[1]);
    EXPECT_EQ(first_fog.state, RenderState::fog_enable);
    EXPECT_EQ(first_fog.value, 1u);
    const auto& first_draw = std::get<DrawCall>(calls[2]);
    EXPECT_EQ(first_draw.type, PrimitiveType::triangle_list);
    EXPECT_EQ(first_draw.format, VertexFormat::lit);
    EXPECT_EQ(first_draw.vertices<LitVertex>(), model.batches[0].vertices);
    EXPECT_EQ(first_draw.indices, model.batches[0].indices);
    EXPECT_EQ(std::get<TextureSet>(calls[3]).texture, page(0));
    EXPECT_EQ(std::get<RenderStateSet>(calls[4]).value, 0u);
    EXPECT_TRUE(std::holds_alternative<DrawCall>(calls[5]));
    // Without bias and in no front class, the depth range is left as it is.
    EXPECT_TRUE(viewports().empty());
}

TEST_F(PolygonizerDrawTest, APagePastThePageTexturesDrawsUntextured) {
    Model model;
    // The pages are numbered 0 and 1, so page_count is the first number past them and 15 lies well
    // beyond.
    model.batches = {batch(page_count, true, 0, 0), batch(15, true, 0, 0)};
    core.draw_model(model, recorder(), false, false);
    for (const TextureSet& set : recorder().calls_of<TextureSet>()) EXPECT_EQ(set.texture, nullptr);
    EXPECT_EQ(recorder().calls_of<DrawCall>().size(), 2u);
}

// For a batch without a page, tu is the entry and tv the palette. The first component of an entry
// ends up in the lowest byte of the colour: 0x30, 0x20, 0x10 is drawn as 0x00102030.
TEST_F(PolygonizerDrawTest, FlatBatchesTakeTheirColoursFromThePalettes) {
    Batch flat = batch(-1, true, 0, -1);
    flat.vertices[0].tu = 0;
    flat.vertices[0].tv = 3;
    // The last entry of the last palette a flat quad can name, at the upper end of both ranges.
    flat.vertices[1].tu = 255;
    flat.vertices[1].tv = 127;
    flat.vertices[2].tu = 0x37;
    flat.vertices[2].tv = 3;
    core.textures.palettes[3].entries[0] = {0x30, 0x20, 0x10, 0};
    core.textures.palettes[127].entries[255] = {0xFF, 0x80, 0x01, 0};
    core.textures.palettes[3].entries[0x37] = {1, 2, 3, 0};
    Model model;
    model.batches = {flat};
    core.draw_model(model, recorder(), false, false);

    EXPECT_EQ(recorder().calls_of<TextureSet>()[0].texture, nullptr);
    const std::vector<LitVertex> drawn = recorder().calls_of<DrawCall>()[0].vertices<LitVertex>();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].diffuse, 0x00102030u);
    EXPECT_EQ(drawn[1].diffuse, 0x000180FFu);
    EXPECT_EQ(drawn[2].diffuse, 0x00030201u);
    // The colours stay in the batch for the next frame.
    EXPECT_EQ(model.batches[0].vertices[0].diffuse, 0x00102030u);
}

TEST_F(PolygonizerDrawTest, BiasPlacesEachBatchWithinTheDepthRange) {
    core.min_depth_priority = 0x1000;
    Model model;
    // Distances are measured from the nearest priority, over a range of 1 << 21. The first batch
    // lies 1 << 19 behind it, a quarter: 0.25 + 0.25 * 0.5 = 0.375. The third is the nearest
    // itself and starts at 0.25. The second has class 1, so its priority is not used.
    model.batches = {batch(0, true, 0x1000 + (1 << 19), 0), batch(0, true, 0x5000, 1), batch(0, true, 0x1000, 3)};
    core.draw_model(model, recorder(), true, false);

    const std::vector<Viewport> set = viewports();
    // Two viewports for each of the three batches: the even ones place a batch, the odd ones
    // restore.
    ASSERT_EQ(set.size(), 6u);
    // A quarter of the priority range is a quarter of the depth range.
    EXPECT_FLOAT_EQ(set[0].min_z, 0.375f);
    // Class 1 lies at the far end.
    EXPECT_EQ(set[2].min_z, 0.75f);
    EXPECT_EQ(set[4].min_z, 0.25f);
    for (std::size_t i = 0; i < set.size(); i += 2) {
        // Bias moves only the near end; the far end stays where the view put it.
        EXPECT_EQ(set[i].max_z, 0.75f) << i;
        EXPECT_EQ(set[i].x, view_port.x) << i;
        EXPECT_EQ(set[i].width, view_port.width) << i;
        // Each draw happens inside the placed range, which is then given back.
        EXPECT_EQ(set[i + 1], view_port) << i;
    }
    EXPECT_EQ(recorder().state().viewport, view_port);
}

TEST_F(PolygonizerDrawTest, BatchesNearerThanTheNearestPriorityStartNoNearerThanZero) {
    // The first depth slice; the nearest priority half way along the priority range.
    ASSERT_TRUE(recorder().set_viewport({100, 50, 400, 300, 0.001f, 0.126f}));
    core.min_depth_priority = 1 << 20;
    Model model;
    // The distance from the nearest priority may be negative. Priority 0 lies 1 << 20 before it,
    // half of the priority range, which is 0.5 * 0.125 = 0.0625 in depth. Four steps before it is
    // a tiny shift that still stays above 0, so it is kept.
    model.batches = {batch(0, true, 0, 0), batch(0, true, (1 << 20) - 4, 0), batch(0, true, 1 << 20, 0)};
    core.draw_model(model, recorder(), true, false);
    const std::vector<Viewport> set = viewports();
    // The first of the seven is the viewport set by the test itself, so the placed ranges are at
    // 1, 3 and 5.
    ASSERT_EQ(set.size(), 7u);
    EXPECT_EQ(set[1].min_z, 0.0f);  // 0.001 - 0.0625 would lie before the range
    EXPECT_FLOAT_EQ(set[3].min_z, 0.001f - 4.0f / (1 << 21) * 0.125f);
    EXPECT_EQ(set[5].min_z, 0.001f);
}

// There are two ways to the front: class -1 in the batch, which needs no argument, and the last
// argument of draw_model(), which wins over bias and over the batch's own class and priority.
TEST_F(PolygonizerDrawTest, FrontBatchesAreSqueezedToDepthZero) {
    Model model;
    model.batches = {batch(1, true, 0, -1)};
    core.draw_model(model, recorder(), false, false);
    model.batches = {batch(1, true, 0x1234, 2)};
    core.draw_model(model, recorder(), true, true);

    const std::vector<Viewport> set = viewports();
    ASSERT_EQ(set.size(), 4u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(set[i].min_z, 0.0f) << i;
        EXPECT_EQ(set[i].max_z, 0.0f) << i;
        EXPECT_EQ(set[i + 1], view_port) << i;
    }
    // The range is set before the draw and given back after it.
    const std::vector<DeviceCall>& calls = recorder().calls();
    ASSERT_GE(calls.size(), 6u);
    // The current viewport is read before it is changed, as that is what has to be given back
    // after the draw.
    EXPECT_TRUE(std::holds_alternative<ViewportGet>(calls[1]));
    EXPECT_TRUE(std::holds_alternative<ViewportSet>(calls[2]));
    EXPECT_TRUE(std::holds_alternative<DrawCall>(calls[4]));
    EXPECT_TRUE(std::holds_alternative<ViewportSet>(calls[5]));
}

TEST_F(PolygonizerDrawTest, ADecodedModelDrawsEachBatchInTheOrderItWasMade) {
    QuadFields textured;
    textured.texture_page = 1;
    textured.single_sided = true;
    textured.corners = square_corners(0, 0, 16, 16);
    QuadFields flat;
    flat.palette_mode = 1;
    flat.palette = 2;
    flat.fog = false;
    // Texel (1, 2) names entry 2 * 16 + 1 = 0x21, the one that gets its colour below.
    flat.corners = square_corners(16, 0, 1, 2);
    core.textures.palettes[2].entries[0x21] = {0x11, 0x22, 0x33, 0};
    // A table of 71 entries is the smallest that contains model 70.
    PointRomImage image(71);
    image.set_model(70, {image.add_mesh({quad_data(textured), quad_data(flat)})});
    core.point_rom = image.words;
    core.decode_models();
    core.draw_model(core.models[70], recorder(), false, false);

    const auto draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // The flat quad was not made single-sided, so it has 6 indices for each of its two faces.
    EXPECT_EQ(draws[1].indices->size(), 12u);
    EXPECT_EQ(draws[1].vertices<LitVertex>()[0].diffuse, 0x00332211u);
    const auto textures = recorder().calls_of<TextureSet>();
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].texture, page(1));
    EXPECT_EQ(textures[1].texture, nullptr);
    const auto fog = recorder().calls_of<RenderStateSet>();
    ASSERT_EQ(fog.size(), 2u);
    EXPECT_EQ(fog[0].value, 1u);
    EXPECT_EQ(fog[1].value, 0u);
    // Only the flat quad lies in front.
    const std::vector<Viewport> set = viewports();
    // One change and one restore. The textured quad, drawn without bias, leaves the viewport
    // alone.
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].max_z, 0.0f);
}

// Adds a decoded model to the drawing fixture, because a device mesh is built from the core's own
// models, not from ones a test puts together.
class PolygonizerMeshTest : public PolygonizerDrawTest {
protected:
    // Model 70: a textured quad on page 1, then a flat quad in entry 0x21 of palette 2.
    void decode() {
        QuadFields textured;
        textured.texture_page = 1;
        textured.corners = square_corners(0, 0, 16, 16);
        QuadFields flat;
        flat.palette_mode = 1;
        flat.palette = 2;
        flat.corners = square_corners(16, 0, 1, 2);
        // The image may be local, since the core is given the words before it goes away.
        PointRomImage image(71);
        image.set_model(70, {image.add_mesh({quad_data(textured), quad_data(flat)})});
        core.point_rom = image.words;
        core.decode_models();
    }
    std::vector<Batch>& batches() { return core.models[70].batches; }
};

TEST_F(PolygonizerMeshTest, ModelsOnTheDeviceDrawEachBatchFromItsRangeOfOneMesh) {
    decode();
    core.put_models_on_device();
    const auto creates = recorder().calls_of<MeshCreate>();
    ASSERT_EQ(creates.size(), 1u);
    // The numbers are first vertex, vertex count, first index and index count. The batches lie end
    // to end, so the second starts at vertex 4 and index 12.
    EXPECT_EQ(creates[0].ranges, (std::vector<MeshRange>{{0, 4, 0, 12}, {4, 4, 12, 12}}));
    ASSERT_NE(core.model_mesh, nullptr);
    const auto& mesh = static_cast<const MemoryMesh&>(*core.model_mesh);

    core.textures.palettes[2].entries[0x21] = {0x11, 0x22, 0x33, 0};
    core.draw_model(core.models[70], recorder(), false, false);
    auto draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 2u);
    for (std::size_t range = 0; range < 2; ++range) {
        EXPECT_EQ(draws[range].mesh, core.model_mesh.get());
        EXPECT_EQ(draws[range].mesh_range, range);
        EXPECT_EQ(draws[range].vertices<LitVertex>(), batches()[range].vertices);
        EXPECT_EQ(draws[range].indices, batches()[range].indices);
    }
    EXPECT_EQ(draws[1].vertices<LitVertex>()[0].diffuse, 0x00332211u);
    // Only the flat batch had something to write: its colours were not known until a palette was
    // read at the draw. The textured batch is drawn as it was uploaded.
    EXPECT_EQ(mesh.write_count(), 1);

    // The same colours are not sent again; new ones are, before the draw.
    core.draw_model(core.models[70], recorder(), false, false);
    // The colours found in the palettes are compared with those the batch already has, and equal
    // ones cost no write.
    EXPECT_EQ(mesh.write_count(), 1);
    core.textures.palettes[2].entries[0x21] = {0x44, 0x55, 0x66, 0};
    recorder().clear_calls();
    core.draw_model(core.models[70], recorder(), false, false);
    EXPECT_EQ(mesh.write_count(), 2);
    draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].vertices<LitVertex>()[0].diffuse, 0x00665544u);
}

TEST_F(PolygonizerMeshTest, WithoutAMeshBatchesDrawFromTheirOwnVertices) {
    decode();
    // A mesh that went with the display, and a device that cannot hold one.
    core.put_models_on_device();
    // The batches keep their own vertices and indices after the upload, which is what makes
    // drawing without the mesh possible.
    core.release_model_mesh();
    EXPECT_EQ(core.model_mesh, nullptr);
    core.draw_model(core.models[70], recorder(), false, false);
    recorder().refuse_meshes();
    core.put_models_on_device();
    EXPECT_EQ(core.model_mesh, nullptr);
    // The earlier upload had given these batches ranges. They must not survive a refused one,
    // since a range means nothing without its mesh.
    for (const Batch& batch : batches()) EXPECT_EQ(batch.mesh_range, -1);
    core.draw_model(core.models[70], recorder(), false, false);

    const auto draws = recorder().calls_of<DrawCall>();
    // Two batches drawn twice, so i % 2 picks the batch that each draw belongs to.
    ASSERT_EQ(draws.size(), 4u);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].mesh, nullptr) << i;
        EXPECT_EQ(draws[i].vertices<LitVertex>(), batches()[i % 2].vertices) << i;
        EXPECT_EQ(draws[i].indices, batches()[i % 2].indices) << i;
    }
}

TEST_F(PolygonizerDrawTest, BeginFrameSetsTheFrameStatesAndEncodesThePages) {
    core.texture_filtering = true;
    core.begin_frame();
    // A reference to the live state, so the checks after the second begin_frame() see the new
    // values through it.
    const DeviceState& state = recorder().state();
    EXPECT_EQ(state.render_state(RenderState::cull_mode), static_cast<uint32_t>(CullMode::clockwise));
    EXPECT_FALSE(state.enabled(RenderState::lighting));
    EXPECT_FALSE(state.enabled(RenderState::alpha_blend_enable));
    EXPECT_TRUE(state.enabled(RenderState::z_enable));
    EXPECT_FALSE(state.enabled(RenderState::color_key_enable));
    struct Stage {
        TextureStageState state;
        uint32_t value;
    };
    // The colour is the texture modulated, while the alpha is taken from the texture alone. Both
    // filters are linear here because filtering was switched on above.
    for (const Stage& s : {Stage{TextureStageState::min_filter, static_cast<uint32_t>(TextureFilter::linear)},
                           Stage{TextureStageState::mag_filter, static_cast<uint32_t>(TextureFilter::linear)},
                           Stage{TextureStageState::color_arg1, static_cast<uint32_t>(TextureArgument::texture)},
                           Stage{TextureStageState::color_op, static_cast<uint32_t>(TextureOp::modulate)},
                           Stage{TextureStageState::alpha_arg1, static_cast<uint32_t>(TextureArgument::texture)},
                           Stage{TextureStageState::alpha_arg2, static_cast<uint32_t>(TextureArgument::current)},
                           Stage{TextureStageState::alpha_op, static_cast<uint32_t>(TextureOp::select_arg1)}}) {
        EXPECT_EQ(state.stage_state(0, s.state), s.value) << static_cast<int>(s.state);
    }
    // The specular state is the device's own.
    for (const RenderStateSet& set : recorder().calls_of<RenderStateSet>()) {
        EXPECT_NE(set.state, RenderState::specular_enable);
    }
    // The pages have to be encoded before anything is drawn with them, so begin_frame() leaves
    // them marked as valid.
    EXPECT_TRUE(core.textures.pages_valid);

    core.texture_filtering = false;
    // The filter choice is read anew every frame, so turning it off takes effect at the next
    // begin_frame().
    core.begin_frame();
    EXPECT_EQ(state.stage_state(0, TextureStageState::min_filter), static_cast<uint32_t>(TextureFilter::point));
    EXPECT_EQ(state.stage_state(0, TextureStageState::mag_filter), static_cast<uint32_t>(TextureFilter::point));
}

// A quad over texels 16 to 40 by 32 to 47. The first u is 0x1010, whose bit above the low 12 has
// to be dropped to give 16. The default brightness of 32 is half of full colour.
std::array<QuadCorner, 4> quad_corners(uint32_t brightness = 32) {
    return {{{-10, 20, 30, 0x1010, 0x20, brightness},
             {10, 20, 30, 0x28, 0x20, brightness},
             {10, -20, -30, 0x28, 0x2F, brightness},
             {-10, -20, -30, 0x10, 0x2F, brightness}}};
}

TEST_F(PolygonizerDrawTest, A2DQuadIsOneFanOnItsPage) {
    std::array<QuadCorner, 4> corners = quad_corners();
    corners[1].brightness = 100;
    corners[2].brightness = 0x1FF;
    // The palette argument 0x85 counts as 5, because only its low seven bits are used.
    core.draw_quad(corners, 0x85, 1, false);

    const auto textures = recorder().calls_of<TextureSet>();
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].texture, page(1));
    const auto draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, PrimitiveType::triangle_fan);
    // A fan takes its corners in order and needs no indices, unlike the indexed lists of the
    // models.
    EXPECT_FALSE(draws[0].indices.has_value());
    const std::vector<LitVertex> fan = draws[0].vertices<LitVertex>();
    ASSERT_EQ(fan.size(), 4u);
    EXPECT_EQ(fan[0].x, -10.0f);
    EXPECT_EQ(fan[0].y, 20.0f);
    EXPECT_EQ(fan[2].z, -30.0f);
    // Texels are 12 bits; the pages here are 16 times smaller than the board's.
    EXPECT_EQ(fan[0].tu, 16.5f * 16 / 4096);
    EXPECT_EQ(fan[0].tv, 32.5f * 16 / 4096);
    // Brightness 32 gives 32 * 4 = 128, or 0x80. For 100 the diffuse colour is full and the rest
    // becomes specular: (100 - 64) * 255 / 192 is 47, or 0x2F.
    EXPECT_EQ(fan[0].diffuse, 0x00808080u);
    EXPECT_EQ(fan[0].specular, 0u);
    EXPECT_EQ(fan[1].diffuse, 0x00FFFFFFu);
    EXPECT_EQ(fan[1].specular, 0x002F2F2Fu);
    EXPECT_EQ(fan[2].specular, (0x1FFu - 64) * 255 / 192 * 0x010101u);
    // Neither the depth range nor the fog is touched.
    EXPECT_TRUE(viewports().empty());
    EXPECT_TRUE(recorder().calls_of<RenderStateSet>().empty());
}

TEST_F(PolygonizerDrawTest, A2DQuadDirtiesItsPaletteOnlyWhenItsCellsChange) {
    // Starts with clean palettes, so that a dirty one can only come from the quad.
    for (Palette& palette : core.textures.palettes) palette.dirty = false;
    core.draw_quad(quad_corners(), 0x85, 1, false);
    EXPECT_TRUE(core.textures.palettes[5].dirty);
    // Page 1, row 2, column 1, where the quad's first texel (16, 32) falls in cells of 16 by 16.
    const TextureCell& cell = core.textures.cells[TextureStore::cells_per_page + 2 * TextureStore::cells_per_side + 1];
    EXPECT_EQ(cell.palette, 5);
    EXPECT_EQ(cell.palette_mode, 0);

    core.textures.palettes[5].dirty = false;
    // 5 names the same palette as 0x85 did, so the cells already hold what the quad wants and
    // nothing has to be encoded again.
    core.draw_quad(quad_corners(), 5, 1, false);
    EXPECT_FALSE(core.textures.palettes[5].dirty);
}

TEST_F(PolygonizerDrawTest, AFront2DQuadIsDrawnAtDepthZero) {
    // The last argument alone brings the quad to the front; a 2D quad has neither class nor
    // priority.
    core.draw_quad(quad_corners(), 0, 0, true);
    const std::vector<Viewport> set = viewports();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].min_z, 0.0f);
    EXPECT_EQ(set[0].max_z, 0.0f);
    EXPECT_EQ(set[1], view_port);
}

TEST_F(PolygonizerDrawTest, A2DQuadOnAPageThatDoesNotExistDrawsUntextured) {
    for (Palette& palette : core.textures.palettes) palette.dirty = false;
    // Page 0xFFFF has neither a texture nor cells. Palette 9 must therefore stay clean, as no cell
    // took it, while the quad itself is still drawn.
    core.draw_quad(quad_corners(), 9, 0xFFFF, false);
    EXPECT_EQ(recorder().calls_of<TextureSet>()[0].texture, nullptr);
    EXPECT_FALSE(core.textures.palettes[9].dirty);
    EXPECT_EQ(recorder().calls_of<DrawCall>().size(), 1u);
}

}  // namespace
