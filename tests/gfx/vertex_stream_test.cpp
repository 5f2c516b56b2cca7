/*
 * Pins the memory layout of the two vertex types and the checks made before an indexed draw. A
 * VertexStream takes its format from the element type of the array it is made from and its count
 * from the length; drawable then judges a stream together with an index list.
 */
#include "platform/gfx/vertex_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace {

TEST(VertexLayouts, MatchTheFlexibleVertexFormats) {
    EXPECT_EQ(TransformedVertex::format, 0x1C4u);
    EXPECT_EQ(offsetof(TransformedVertex, rhw), 12u);
    EXPECT_EQ(offsetof(TransformedVertex, diffuse), 16u);
    EXPECT_EQ(offsetof(TransformedVertex, specular), 20u);
    EXPECT_EQ(offsetof(TransformedVertex, tu), 24u);
    EXPECT_EQ(offsetof(TransformedVertex, tv), 28u);
    EXPECT_EQ(LitVertex::format, 0x1E2u);
    // Of the offsets tested, only the field at 12 differs between the two types; colours and
    // texture coordinates share theirs.
    EXPECT_EQ(offsetof(LitVertex, reserved), 12u);
    EXPECT_EQ(offsetof(LitVertex, diffuse), 16u);
    EXPECT_EQ(offsetof(LitVertex, specular), 20u);
    EXPECT_EQ(offsetof(LitVertex, tu), 24u);
    EXPECT_EQ(offsetof(LitVertex, tv), 28u);
}

TEST(VertexStream, NamesTheFormatAndCount) {
    const std::array<LitVertex, 3> lit{};
    const VertexStream stream = VertexStream::of(lit);
    EXPECT_EQ(stream.format, VertexFormat::lit);
    EXPECT_EQ(stream.count(), 3u);
    const std::array<TransformedVertex, 2> screen{};
    EXPECT_EQ(VertexStream::of(screen).format, VertexFormat::transformed);
}

TEST(Drawable, EveryIndexMustNameAVertex) {
    const std::array<LitVertex, 4> vertices{};
    const VertexStream stream = VertexStream::of(vertices);
    EXPECT_TRUE(drawable(stream, std::array<uint16_t, 6>{0, 1, 2, 2, 3, 0}));
    // Four vertices allow indices 0 to 3, so 4 is the first one out.
    EXPECT_FALSE(drawable(stream, std::array<uint16_t, 3>{0, 1, 4}));
    EXPECT_FALSE(drawable(stream, std::array<uint16_t, 1>{0xFFFF}));
    EXPECT_TRUE(drawable(stream, {}));
}

TEST(Drawable, AtMostSixtyFiveThousandFiveHundredThirtyFiveVertices) {
    std::vector<LitVertex> vertices(VertexStream::max_vertices);
    // Index 65534 names the last of 65535 vertices.
    EXPECT_TRUE(drawable(VertexStream::of(vertices), std::array<uint16_t, 1>{0xFFFE}));
    vertices.emplace_back();
    // With 65536 vertices the count alone is refused, even with no index given.
    EXPECT_FALSE(drawable(VertexStream::of(vertices), {}));
}

}  // namespace
