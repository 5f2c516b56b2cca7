/*
 * Covers the path from the raw words of a point ROM entry to what is needed to draw a quad. The
 * first tests build entries with quad_data from a QuadFields, alter single words or fields, and
 * check which entries is_quad accepts and what parse unpacks. The later ones check the arithmetic
 * on parsed values: brightness to vertex light, texel to texture coordinate, and corner texels to
 * the range of cells they cover.
 */
#include "tests/support/graphics_rom/point_rom_image.h"
#include "video/point_rom_quad.h"
#include "video/quad_vertex.h"

#include <gtest/gtest.h>

namespace {

TEST(PointRomQuad, TheMarkerBitsOfTheFirstWordMakeAQuad) {
    QuadFields fields;
    std::vector<uint32_t> data = quad_data(fields);
    EXPECT_TRUE(PointRomQuad::is_quad(data));
    // Bits outside the mask do not matter.
    data[0] |= 0x85B70 & ~0x7A248Fu;
    // 0x85B70 shares bit 0x80000 with the mask 0x7A248F, so the AND leaves 0x5B70 to be set, all
    // of it outside the mask.
    EXPECT_TRUE(PointRomQuad::is_quad(data));
    // XOR reverses one mask bit at a time, so a single wrong marker must be enough to refuse the
    // entry.
    for (uint32_t bit : {0x1u, 0x80u, 0x400u, 0x2000u, 0x20000u, 0x400000u}) {
        std::vector<uint32_t> other = quad_data(fields);
        other[0] ^= bit;
        EXPECT_FALSE(PointRomQuad::is_quad(other)) << std::hex << bit;
    }
}

TEST(PointRomQuad, AnEntryTooShortForItsCornersIsNoQuad) {
    QuadFields fields;
    fields.lead_words = 0;
    std::vector<uint32_t> data = quad_data(fields);
    EXPECT_TRUE(PointRomQuad::is_quad(data));
    data.pop_back();
    EXPECT_FALSE(PointRomQuad::is_quad(data));
    // An empty entry has no first word, so the length has to be checked before the marker bits are
    // read.
    EXPECT_FALSE(PointRomQuad::is_quad({}));
}

TEST(PointRomQuad, ParseUnpacksEveryField) {
    QuadFields fields;
    fields.shaded = true;
    fields.single_sided = true;
    fields.fog = false;
    fields.palette = 0x55;
    fields.palette_mode = 3;
    fields.texture_page = 9;
    // The class sits above bit 20: 5 << 21 = 0xA00000, and the remaining 0x12345 is the priority.
    fields.depth_word = 0xA12345;  // class 5, priority 0x12345
    // -0x800000 and 0x7FFFFF are the ends of the signed 24-bit range, so a missing sign extension
    // shows; 4095 is the largest 12-bit texel.
    fields.corners = {{{-1, 2, -0x800000, 0xFFF, 0, 255},
                       {0x7FFFFF, -2, 3, 1, 0xABC, 0},
                       {5, 6, 7, 100, 200, 64},
                       {-8, -9, -10, 4095, 4095, 63}}};
    const PointRomQuad quad = PointRomQuad::parse(quad_data(fields));
    EXPECT_TRUE(quad.shaded);
    EXPECT_TRUE(quad.single_sided);
    EXPECT_FALSE(quad.fog);
    EXPECT_EQ(quad.palette, 0x55u);
    EXPECT_EQ(quad.palette_mode, 3u);
    EXPECT_EQ(quad.texture_page, 9u);
    EXPECT_EQ(quad.depth_priority, 0x12345);
    EXPECT_EQ(quad.depth_class, 5);
    EXPECT_FALSE(quad.flat());
    for (std::size_t k = 0; k < 4; ++k) {
        const QuadCorner& expected = fields.corners[k];
        const QuadCorner& corner = quad.corners[k];
        EXPECT_EQ(corner.x, expected.x) << k;
        EXPECT_EQ(corner.y, expected.y) << k;
        EXPECT_EQ(corner.z, expected.z) << k;
        EXPECT_EQ(corner.u, expected.u) << k;
        EXPECT_EQ(corner.v, expected.v) << k;
        EXPECT_EQ(corner.brightness, expected.brightness) << k;
    }
}

TEST(PointRomQuad, OnlyA24WordEntryHasADepthWord) {
    QuadFields fields;
    fields.lead_words = 3;
    fields.corners = square_corners(10, 20, 32, 48);
    std::vector<uint32_t> data = quad_data(fields);
    ASSERT_EQ(data.size(), 23u);
    // Whatever the fourth word holds, a 23-word entry has neither priority nor class.
    data[3] |= 0xFFF000;
    const PointRomQuad quad = PointRomQuad::parse(data);
    EXPECT_EQ(quad.depth_priority, 0);
    EXPECT_EQ(quad.depth_class, 0);
    // The square spans 16 units: y is 20 + 16 = 36 and the last v is 48 + 15 = 63. Corners read
    // from the wrong starting word would not match.
    EXPECT_EQ(quad.corners[0].x, 10);
    EXPECT_EQ(quad.corners[2].y, 36);
    EXPECT_EQ(quad.corners[3].v, 63u);
}

// Both conditions are needed, so each is broken in turn while the other holds.
TEST(PointRomQuad, FlatMeansPaletteModeOneOnPageZero) {
    QuadFields fields;
    fields.palette_mode = 1;
    EXPECT_TRUE(PointRomQuad::parse(quad_data(fields)).flat());
    fields.texture_page = 3;
    EXPECT_FALSE(PointRomQuad::parse(quad_data(fields)).flat());
    fields.texture_page = 0;
    fields.palette_mode = 2;
    EXPECT_FALSE(PointRomQuad::parse(quad_data(fields)).flat());
}

TEST(QuadVertex, ShadedBrightnessDarkensOrHighlights) {
    struct Case {
        uint32_t brightness;
        uint32_t diffuse;
        uint32_t specular;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0x00040404, 0}, Case{63, 0x00FCFCFC, 0}, Case{64, 0x00FFFFFF, 0},
                          Case{160, 0x00FFFFFF, 0x007F7F7F}, Case{255, 0x00FFFFFF, 0x00FDFDFD},
                          // Past 255 (display-list quads) the highlight spills upwards.
                          Case{0x200, 0x00FFFFFF, 0x02555553}}) {
        // Below 64, each diffuse channel is brightness x 4, so 63 gives 252 = 0xFC. From 64 on
        // diffuse stays full and specular grows as (brightness - 64) x 255 / 192, truncated: 160
        // gives 127 = 0x7F. For 0x200 that is 595 = 0x253, and the three shifted channels are
        // added, not ORed: 0x2530000 + 0x25300 + 0x253 = 0x02555553.
        const VertexLight light = shaded_light(c.brightness);
        EXPECT_EQ(light.diffuse, c.diffuse) << c.brightness;
        EXPECT_EQ(light.specular, c.specular) << c.brightness;
    }
    EXPECT_EQ(unshaded_light.diffuse, 0x00FFFFFFu);
    EXPECT_EQ(unshaded_light.specular, 0u);
}

// The coordinate is (texel + 0.5) x scale / 4096, so texel 100 at scale 2 gives 201 / 4096.
// Dividing by a power of two is exact here, which allows the comparison without a tolerance.
TEST(QuadVertex, TextureCoordinatesHitTexelCentres) {
    EXPECT_EQ(texture_coordinate(0, 1), 0.5f / 4096);
    EXPECT_EQ(texture_coordinate(4095, 1), 4095.5f / 4096);
    EXPECT_EQ(texture_coordinate(100, 2), 201.0f / 4096);
}

TEST(QuadVertex, CoveredCellsRunFromTheFirstToPastTheLastTexel) {
    // Cells are 16 texels wide and the ends are exclusive. Columns come from the first list: 17 /
    // 16 = 1 and 40 / 16 + 1 = 3. Rows come from the second, where 0 to 15 stays within row 0.
    const CellRect cells = covered_cells({17, 40, 40, 17}, {0, 0, 15, 15});
    EXPECT_EQ(cells.first_row, 0);
    EXPECT_EQ(cells.end_row, 1);
    EXPECT_EQ(cells.first_column, 1);
    EXPECT_EQ(cells.end_column, 3);
    const CellRect edge = covered_cells({4095, 4095, 4095, 4095}, {4080, 4095, 4081, 4095});
    EXPECT_EQ(edge.first_row, 255);
    EXPECT_EQ(edge.end_row, 256);
    EXPECT_EQ(edge.first_column, 255);
    EXPECT_EQ(edge.end_column, 256);
}

}  // namespace
