/*
 * Decodes small point ROM images, built word by word, and checks the batches, texture cells and
 * nearest depth priority that come out. A test describes quads, adds them as meshes, and points
 * entries of the model table at lists of mesh addresses. Decoding then copies the image's words
 * into the core and rebuilds the models from them. The later tests damage the image between those
 * two steps, to pin down where reading has to stop and what is still kept.
 */
#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/polygonizer_core.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t table_size = 80;
// High enough to be decoded, as numbers below 69 are not, and low enough that the next two numbers
// are still inside the table for tests that need more models.
constexpr uint32_t model = 70;
constexpr int page_count = 4;

class PolygonizerDecodeTest : public testing::Test {
protected:
    void SetUp() override {
        // With a scale of 1, texel coordinates are divided by 4096 and not widened, which keeps
        // the expected values simple.
        core.textures.texture_scale = 1;
        // Gives the store cell maps for four pages without creating any textures. The tests tell
        // an untouched cell by its default palette of 1.
        core.textures.cells.assign(std::size_t{TextureStore::cells_per_page} * page_count, TextureCell{});
    }

    // Decodes the image with `quads` as one mesh of model `model`.
    void decode_quads(const std::vector<QuadFields>& quads) {
        std::vector<std::vector<uint32_t>> entries;
        for (const QuadFields& quad : quads) entries.push_back(quad_data(quad));
        // The mesh is added first because the model's list needs the address that add_mesh()
        // returns.
        image.set_model(model, {image.add_mesh(entries)});
        decode();
    }

    void decode() {
        // The core works on its own copy of the words, so a change to the image after this point
        // has no effect until the next decode.
        core.point_rom = image.words;
        core.decode_models();
    }

    // Cells lie page by page, then row by row. A cell covers 16 by 16 texels, so texel (32, 64)
    // belongs to column 2, row 4.
    const TextureCell& cell(int page, int row, int column) const {
        return core.textures.cells[static_cast<std::size_t>(page) * TextureStore::cells_per_page +
                                   static_cast<std::size_t>(row) * TextureStore::cells_per_side +
                                   static_cast<std::size_t>(column)];
    }

    const std::vector<Batch>& batches() const { return core.models[model].batches; }

    PolygonizerCore core;
    PointRomImage image{table_size};
};

QuadFields textured_square(int32_t x, int32_t y, uint32_t page = 2) {
    QuadFields quad;
    quad.texture_page = page;
    quad.palette = 5;
    quad.corners = square_corners(x, y, 32, 64);
    return quad;
}

TEST_F(PolygonizerDecodeTest, TheTableSizesTheModelsAndTheFirstOnesStayEmpty) {
    image.set_model(model, {image.add_mesh({quad_data(textured_square(0, 0))})});
    // The last number the table has room for, which guards against stopping one model too early.
    image.set_model(table_size - 1, {image.add_mesh({quad_data(textured_square(0, 0))})});
    // A model number below 69 is never decoded, whatever its table entry says.
    image.set_model(68, {image.add_mesh({quad_data(textured_square(0, 0))})});
    decode();
    ASSERT_EQ(core.models.size(), table_size);
    for (uint32_t number = 0; number < table_size; ++number) {
        const bool decoded = number == model || number == table_size - 1;
        EXPECT_EQ(core.models[number].batches.size(), decoded ? 1u : 0u) << number;
    }
}

TEST_F(PolygonizerDecodeTest, AnObjectListThatStartsWithItsEndWordIsAnEmptyModel) {
    image.set_model(model, {});
    decode();
    EXPECT_TRUE(batches().empty());
}

TEST_F(PolygonizerDecodeTest, AQuadBecomesFourVerticesAndBothFaces) {
    QuadFields quad = textured_square(-8, 24);
    // A negative depth shows that the coordinate keeps its sign on the way from the ROM word to
    // the float.
    quad.corners[2].z = -0x123;
    decode_quads({quad});
    ASSERT_EQ(batches().size(), 1u);
    const Batch& batch = batches()[0];
    EXPECT_EQ(batch.texture_page, 2);
    EXPECT_TRUE(batch.fog);
    EXPECT_EQ(batch.depth_priority, 0);
    EXPECT_EQ(batch.depth_class, 0);
    ASSERT_EQ(batch.vertices.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const QuadCorner& corner = quad.corners[k];
        const LitVertex& vertex = batch.vertices[k];
        EXPECT_EQ(vertex.x, static_cast<float>(corner.x)) << k;
        EXPECT_EQ(vertex.y, static_cast<float>(corner.y)) << k;
        EXPECT_EQ(vertex.z, static_cast<float>(corner.z)) << k;
        EXPECT_EQ(vertex.reserved, 0u);
        EXPECT_EQ(vertex.diffuse, 0x00FFFFFFu);
        EXPECT_EQ(vertex.specular, 0u);
        // The added half moves the coordinate to the middle of its texel, and 4096 is the number
        // of texels along a page.
        EXPECT_EQ(vertex.tu, (static_cast<float>(corner.u) + 0.5f) / 4096) << k;
        EXPECT_EQ(vertex.tv, (static_cast<float>(corner.v) + 0.5f) / 4096) << k;
    }
    // The first six indices are the front face as two triangles. The other six name the same
    // corners in the opposite winding, so one of the two faces survives culling from either side.
    EXPECT_EQ(batch.indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2}));
}

TEST_F(PolygonizerDecodeTest, ASingleSidedQuadHasOnlyItsFrontFace) {
    QuadFields quad = textured_square(0, 0);
    quad.single_sided = true;
    decode_quads({quad});
    EXPECT_EQ(batches()[0].indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
}

// Vertices are reused within a batch when they match. The left quad makes vertices 0 to 3; the
// right one finds its corners 0 and 3 there as 1 and 2, and adds only 4 and 5.
TEST_F(PolygonizerDecodeTest, QuadsSharingAnEdgeShareItsVertices) {
    QuadFields left = textured_square(0, 0);
    QuadFields right = textured_square(16, 0);
    // The shared corners must be equal in every field, texels included.
    right.corners[0] = left.corners[1];
    right.corners[3] = left.corners[2];
    right.corners[1].u = right.corners[2].u = 47;
    decode_quads({left, right});
    ASSERT_EQ(batches().size(), 1u);
    const Batch& batch = batches()[0];
    EXPECT_EQ(batch.vertices.size(), 6u);
    ASSERT_EQ(batch.indices.size(), 24u);
    // The front face of the second quad starts after the 12 indices of the first. Its corner order
    // 0, 1, 2, 2, 3, 0 turns into 1, 4, 5, 5, 2, 1.
    EXPECT_EQ(std::vector<uint16_t>(batch.indices.begin() + 12, batch.indices.begin() + 18),
              (std::vector<uint16_t>{1, 4, 5, 5, 2, 1}));

    left.single_sided = right.single_sided = true;
    // A new image drops the earlier mesh. The counts below also show that decoding replaces the
    // batches of the previous run and does not add to them.
    image = PointRomImage(table_size);
    decode_quads({left, right});
    EXPECT_EQ(batches()[0].vertices.size(), 6u);
    EXPECT_EQ(batches()[0].indices.size(), 12u);
}

TEST_F(PolygonizerDecodeTest, BatchesAreKeyedByPageFogPriorityAndClass) {
    QuadFields base = textured_square(0, 0);
    QuadFields other_page = textured_square(0, 0, 3);
    QuadFields no_fog = base;
    no_fog.fog = false;
    QuadFields prioritised = base;
    prioritised.depth_word = 0x000400;
    QuadFields classed = base;
    classed.depth_word = 0x400400;  // class 2, priority 0x400
    // Equal to the first quad in every key but placed elsewhere, so it joins batch 0 although
    // other batches were made in between. It shares no corner with it, which gives 4 + 4 = 8
    // vertices there.
    QuadFields again = textured_square(100, 0);
    decode_quads({base, other_page, no_fog, prioritised, classed, again});
    ASSERT_EQ(batches().size(), 5u);
    struct Keys {
        int page;
        bool fog;
        int priority;
        int depth_class;
        std::size_t vertices;
    };
    // Batches stand in the order in which their keys first appeared. The class is what lies above
    // the low 21 bits of the depth word: 0x400400 >> 21 is 2, and 0x400 remains as the priority.
    const Keys expected[] = {{2, true, 0, 0, 8}, {3, true, 0, 0, 4}, {2, false, 0, 0, 4}, {2, true, 0x400, 0, 4},
                             {2, true, 0x400, 2, 4}};
    for (std::size_t i = 0; i < batches().size(); ++i) {
        const Batch& batch = batches()[i];
        EXPECT_EQ(batch.texture_page, expected[i].page) << i;
        EXPECT_EQ(batch.fog, expected[i].fog) << i;
        EXPECT_EQ(batch.depth_priority, expected[i].priority) << i;
        EXPECT_EQ(batch.depth_class, expected[i].depth_class) << i;
        EXPECT_EQ(batch.vertices.size(), expected[i].vertices) << i;
    }
}

// Without a page there is nothing to sample, so tu and tv are free to hold the entry and the
// palette number, which drawing later turns into a colour.
TEST_F(PolygonizerDecodeTest, AFlatQuadCarriesItsPaletteEntryInTheTexelCoordinates) {
    QuadFields quad;
    quad.palette_mode = 1;
    quad.palette = 0x6A;
    quad.depth_word = 0x200123;  // class 1, priority 0x123
    quad.corners = {{{0, 0, 0, 0x123, 0x045, 0}, {1, 0, 0, 0x12F, 0x04F, 0}, {1, 1, 0, 0, 0, 0}, {0, 1, 0, 7, 3, 0}}};
    decode_quads({quad});
    ASSERT_EQ(batches().size(), 1u);
    const Batch& batch = batches()[0];
    EXPECT_EQ(batch.texture_page, -1);
    EXPECT_EQ(batch.depth_priority, 0);
    EXPECT_EQ(batch.depth_class, -1);
    // The entry is made of the low four bits of v above the low four bits of u: u 0x123 and v
    // 0x045 give 0x53. The palette 0x6A is 106 in tv.
    const float expected_tu[] = {0x53, 0xFF, 0, 0x37};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(batch.vertices[k].tu, expected_tu[k]) << k;
        EXPECT_EQ(batch.vertices[k].tv, 106.0f) << k;
    }
    // No page cell takes the palette of a flat quad.
    for (int page = 0; page < page_count; ++page) EXPECT_EQ(cell(page, 4, 18).palette, 1) << page;
}

// It takes both the page and palette mode 1 to tell the kinds apart: the mode alone puts a quad in
// the front class -1 with priority 0, but only a quad without a page is flat.
TEST_F(PolygonizerDecodeTest, PaletteModeOneOnAPageIsTexturedButDrawnInFront) {
    QuadFields quad = textured_square(0, 0, 3);
    quad.palette_mode = 1;
    quad.depth_word = 0x000777;
    decode_quads({quad});
    const Batch& batch = batches()[0];
    EXPECT_EQ(batch.texture_page, 3);
    EXPECT_EQ(batch.depth_priority, 0);
    EXPECT_EQ(batch.depth_class, -1);
    EXPECT_EQ(batch.vertices[0].tu, 32.5f / 4096);
    EXPECT_EQ(cell(3, 4, 2).palette_mode, 1);
    // Its priority still counts towards the nearest one.
    EXPECT_EQ(core.min_depth_priority, 0x777);
}

TEST_F(PolygonizerDecodeTest, TexturedQuadsGiveTheirCellsTheirPaletteAndMode) {
    QuadFields quad = textured_square(0, 0, 2);
    quad.palette_mode = 3;
    quad.corners = {{{0, 0, 0, 17, 0, 0}, {1, 0, 0, 40, 0, 0}, {1, 1, 0, 40, 15, 0}, {0, 1, 0, 17, 15, 0}}};
    decode_quads({quad});
    // Texels 17 to 40 touch columns 1 and 2, since 17 / 16 = 1 and 40 / 16 = 2, and rows 0 to 15
    // stay within cell row 0. The neighbours checked afterwards must keep their default.
    for (int column : {1, 2}) {
        EXPECT_EQ(cell(2, 0, column).palette, 5) << column;
        EXPECT_EQ(cell(2, 0, column).palette_mode, 3) << column;
    }
    EXPECT_EQ(cell(2, 0, 0).palette, 1);
    EXPECT_EQ(cell(2, 0, 3).palette, 1);
    EXPECT_EQ(cell(2, 1, 1).palette, 1);
    EXPECT_EQ(cell(1, 0, 1).palette, 1);
}

TEST_F(PolygonizerDecodeTest, TheTexelScaleWidensCoordinatesOfSmallerPages) {
    core.textures.texture_scale = 2;
    decode_quads({textured_square(0, 0)});
    // The half texel is added before widening: (32 + 0.5) * 2 = 65 and (64 + 0.5) * 2 = 129.
    EXPECT_EQ(batches()[0].vertices[0].tu, 65.0f / 4096);
    EXPECT_EQ(batches()[0].vertices[0].tv, 129.0f / 4096);
}

// Brightness 64 is full colour. Up to there the diffuse channels get four times the value, so 63
// gives 252 or 0xFC, capped at 255. What lies above goes into the specular colour: (255 - 64) *
// 255 / 192 is 253, or 0xFD.
TEST_F(PolygonizerDecodeTest, ShadedCornersTakeTheirBrightness) {
    QuadFields quad = textured_square(0, 0);
    quad.shaded = true;
    quad.corners[0].brightness = 63;
    quad.corners[1].brightness = 64;
    quad.corners[2].brightness = 255;
    quad.corners[3].brightness = 0;
    decode_quads({quad});
    const std::vector<LitVertex>& vertices = batches()[0].vertices;
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].diffuse, 0x00FCFCFCu);
    EXPECT_EQ(vertices[0].specular, 0u);
    EXPECT_EQ(vertices[1].diffuse, 0x00FFFFFFu);
    EXPECT_EQ(vertices[1].specular, 0u);
    EXPECT_EQ(vertices[2].diffuse, 0x00FFFFFFu);
    EXPECT_EQ(vertices[2].specular, 0x00FDFDFDu);
    EXPECT_EQ(vertices[3].diffuse, 0u);

    // Without the shading bit the brightness is not used.
    quad.shaded = false;
    image = PointRomImage(table_size);
    decode_quads({quad});
    for (const LitVertex& vertex : batches()[0].vertices) {
        EXPECT_EQ(vertex.diffuse, 0x00FFFFFFu);
        EXPECT_EQ(vertex.specular, 0u);
    }
}

TEST_F(PolygonizerDecodeTest, TheNearestPriorityIgnoresClassOneAndQuadsWithout) {
    auto with_depth = [](uint32_t word) {
        QuadFields quad = textured_square(0, 0);
        quad.depth_word = word;
        return quad;
    };
    // As class and priority these words are 0 and 500, 1 and 100, 2 and 300, 3 and 0. The 100 is
    // left out for its class and the 0 because it stands for no priority, so 300 is the nearest.
    decode_quads({with_depth(0x0001F4), with_depth(0x200064), with_depth(0x40012C), with_depth(0x600000)});
    EXPECT_EQ(core.min_depth_priority, 300);

    image = PointRomImage(table_size);
    // With no quad that counts, the result is the marker value, not the 100 of the class 1 quad.
    decode_quads({with_depth(0x200064)});
    EXPECT_EQ(core.min_depth_priority, PolygonizerCore::no_depth_priority);
}

TEST_F(PolygonizerDecodeTest, EntriesThatAreNoQuadsAreSkipped) {
    std::vector<uint32_t> not_marked = quad_data(textured_square(0, 0));
    // Flips one bit of the entry's first word, so that the entry has the length of a quad but not
    // its mark.
    not_marked[0] ^= 0x80;
    QuadFields short_quad = textured_square(0, 0);
    short_quad.lead_words = 0;
    std::vector<uint32_t> too_short = quad_data(short_quad);
    too_short.pop_back();
    // The good quad comes last, so the test also shows that each skipped entry is stepped over by
    // its own length and does not end the mesh.
    image.set_model(model, {image.add_mesh({not_marked, too_short, {}, quad_data(textured_square(64, 0, 1))})});
    decode();
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(batches()[0].texture_page, 1);
}

// A list holds mesh addresses, not the meshes themselves, so both models can name the second mesh
// and each gets its own batches from it.
TEST_F(PolygonizerDecodeTest, AnObjectListNamesMeshesSharedBetweenModels) {
    const uint32_t first = image.add_mesh({quad_data(textured_square(0, 0, 1))});
    const uint32_t second = image.add_mesh({quad_data(textured_square(0, 0, 2))});
    image.set_model(model, {first, second});
    image.set_model(model + 1, {second});
    decode();
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(batches()[0].texture_page, 1);
    EXPECT_EQ(batches()[1].texture_page, 2);
    ASSERT_EQ(core.models[model + 1].batches.size(), 1u);
    EXPECT_EQ(core.models[model + 1].batches[0].texture_page, 2);
}

// ROM data that points or runs past the end of the point ROM is cut at the end.

TEST_F(PolygonizerDecodeTest, AModelTableLargerThanTheRomEndsWithIt) {
    image.set_model(model, {image.add_mesh({quad_data(textured_square(0, 0))})});
    // Word 0 holds the size of the table. The model count is cut to the number of words in the
    // ROM, so entries beyond the real table are read from whatever words lie there and must do no
    // harm.
    image.words[0] = 0xFFFFFF;
    decode();
    EXPECT_EQ(core.models.size(), image.words.size());
    EXPECT_EQ(batches().size(), 1u);
}

TEST_F(PolygonizerDecodeTest, ListsAndMeshesPointingPastTheRomAreSkipped) {
    const uint32_t good = image.add_mesh({quad_data(textured_square(0, 0, 1))});
    // The bad address stands before the good one, which shows that it is passed over without
    // ending the list.
    image.set_model(model, {0x7FFFFF, good});
    image.words[model + 1] = 0xFFFFF0;
    // A mesh said to be longer than the ROM, whose one quad is whole.
    const uint32_t long_mesh = image.add_mesh({quad_data(textured_square(0, 0, 2))});
    // The first word of a mesh is its length. Cutting the mesh at the end of the ROM must not cost
    // the quad that is complete.
    image.words[long_mesh] = 0xFFFFFF;
    image.set_model(model + 2, {long_mesh});
    decode();
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(batches()[0].texture_page, 1);
    EXPECT_TRUE(core.models[model + 1].batches.empty());
    ASSERT_EQ(core.models[model + 2].batches.size(), 1u);
    EXPECT_EQ(core.models[model + 2].batches[0].texture_page, 2);
}

TEST_F(PolygonizerDecodeTest, AnObjectListWithoutItsEndWordEndsWithTheRom) {
    const uint32_t good = image.add_mesh({quad_data(textured_square(0, 0, 1))});
    // Points the model at the word about to be appended. The list is then a single mesh address,
    // with the end of the ROM directly behind it.
    image.words[model] = static_cast<uint32_t>(image.words.size());
    image.words.push_back(good);
    decode();
    ASSERT_EQ(batches().size(), 1u);
}

// Lists past the ROM's last end word have none, and each would be read to the ROM's end: only
// the first is, so that a damaged ROM is walked once rather than once for every model.
TEST_F(PolygonizerDecodeTest, OfTheListsWithoutAnEndWordOnlyTheFirstIsRead) {
    const uint32_t first = image.add_mesh({quad_data(textured_square(0, 0, 1))});
    const uint32_t second = image.add_mesh({quad_data(textured_square(0, 0, 2))});
    image.set_model(model + 2, {second});
    const auto tail = static_cast<uint32_t>(image.words.size());
    // Both models share this tail: model 70 starts at its first word and reads both addresses,
    // while the next model starts one word later and would read only the second.
    image.words.insert(image.words.end(), {first, second});
    image.words[model + 1] = tail + 1;
    image.words[model] = tail;
    decode();
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(batches()[0].texture_page, 1);
    EXPECT_EQ(batches()[1].texture_page, 2);
    EXPECT_TRUE(core.models[model + 1].batches.empty());
    // A list with its end word is read whatever the others are.
    ASSERT_EQ(core.models[model + 2].batches.size(), 1u);
    // Decoding again reads the first list again.
    decode();
    // Whatever marks a list as already read has to start afresh with each decode, or model 70
    // would come out empty the second time.
    EXPECT_EQ(batches().size(), 2u);
}

TEST_F(PolygonizerDecodeTest, AnEntryReachingPastTheRomIsNotRead) {
    // The list written next takes two words, the address and its end word, so the mesh will start
    // two words after the present end. Writing the list first leaves the mesh last in the ROM,
    // where cutting the end reaches its second entry. The assertion confirms the predicted
    // address.
    const auto mesh = static_cast<uint32_t>(image.words.size()) + 2;
    image.set_model(model, {mesh});
    ASSERT_EQ(image.add_mesh({quad_data(textured_square(0, 0, 3)), quad_data(textured_square(0, 0))}), mesh);
    // The second entry loses its last corner words with the end of the ROM.
    image.words.resize(image.words.size() - 10);
    decode();
    ASSERT_EQ(batches().size(), 1u);
    EXPECT_EQ(batches()[0].texture_page, 3);
}

TEST_F(PolygonizerDecodeTest, AnEmptyRomHasNoModels) {
    core.point_rom.clear();
    core.decode_models();
    EXPECT_TRUE(core.models.empty());
    EXPECT_EQ(core.min_depth_priority, PolygonizerCore::no_depth_priority);
}

TEST_F(PolygonizerDecodeTest, PagesPastTheCellMapsLeaveTheCellsAlone) {
    // The cell maps hold four pages, so the cells of page 15 would lie far outside them. The batch
    // still keeps its page number.
    decode_quads({textured_square(0, 0, 15)});
    EXPECT_EQ(batches()[0].texture_page, 15);
}

}  // namespace
