/*
 * Checks the rules for dividing one vertex and one index array into ranges, then the two users of
 * those rules: the mesh kept in memory and the device that logs its calls. All tests share one
 * small mesh of two ranges, whose second range starts past zero in both arrays, so a forgotten
 * offset shows up as wrong vertices or indices.
 */
#include "platform/gfx/graphics_mesh.h"

#include "platform/gfx/memory_mesh.h"
#include "platform/gfx/recording_device.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The x coordinate serves as the vertex's identity: comparing vertices then tells which ones a
// range returned.
LitVertex vertex(float x, uint32_t diffuse = 0x00FFFFFF) { return {x, 0.0f, 0.0f, 0, diffuse, 0, 0.0f, 0.0f}; }

// Two ranges: a triangle of vertices 0-2 and a quad of vertices 3-6, each counting from its own
// first vertex.
const std::vector<LitVertex> vertices{vertex(0), vertex(1), vertex(2), vertex(3), vertex(4), vertex(5), vertex(6)};
// The last six count from vertex 3, so their highest index, 3, names vertex 6 of the mesh.
const std::vector<uint16_t> indices{0, 1, 2, 0, 1, 2, 2, 3, 0};
// Each range gives first vertex, vertex count, first index, index count.
const std::vector<MeshRange> ranges{{0, 3, 0, 3}, {3, 4, 3, 6}};

// One range tried against the shared nine indices. The validity check takes only a vertex count,
// so a case can claim 65536 vertices without making them.
struct RangeCase {
    const char* name;
    std::size_t mesh_vertices;
    MeshRange range;
    bool valid;
};

// The vertex case fails as 5 + 3 = 8 is past 7, the index case as 7 + 3 = 10 is past 9. In 32 bits
// 1 + 0xFFFFFFFF is 0, which a plain sum check would let through. A range without indices may
// start at the very end, 9.
constexpr RangeCase range_cases[] = {
    {"the whole of both", 7, {0, 7, 0, 9}, true},
    {"no indices", 7, {2, 1, 9, 0}, true},
    {"an index past its vertices", 7, {0, 2, 0, 3}, false},
    {"vertices past the mesh", 7, {5, 3, 0, 3}, false},
    {"indices past the mesh", 7, {0, 7, 7, 3}, false},
    {"sizes that would wrap a sum round", 7, {1, 0xFFFFFFFF, 0, 3}, false},
    {"as many vertices as 16-bit indices name", 0xFFFF, {0, 0xFFFF, 0, 9}, true},
    {"more vertices than 16-bit indices name", 0x10000, {0, 0x10000, 0, 9}, false},
};

TEST(MeshRangesValid, EachRangeMustStayInsideTheMeshAndItsIndicesInsideIt) {
    EXPECT_TRUE(mesh_ranges_valid(vertices.size(), indices, ranges));
    for (const RangeCase& entry : range_cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(mesh_ranges_valid(entry.mesh_vertices, indices, std::vector<MeshRange>{entry.range}), entry.valid);
    }
}

TEST(MemoryMesh, KeepsEachRangesVerticesAndIndicesAndWritesOnlyInsideARange) {
    auto mesh = MemoryMesh::create(vertices, indices, ranges);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->range_count(), 2u);
    EXPECT_EQ(std::vector<LitVertex>(mesh->range_vertices(1).begin(), mesh->range_vertices(1).end()),
              (std::vector<LitVertex>{vertex(3), vertex(4), vertex(5), vertex(6)}));
    EXPECT_EQ(std::vector<uint16_t>(mesh->range_indices(1).begin(), mesh->range_indices(1).end()),
              (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    const std::array<LitVertex, 2> red{vertex(3, 0x00FF0000), vertex(4, 0x00FF0000)};
    // Writing starts at the range's own first vertex, so two vertices change entries 0 and 1 of
    // range 1 and leave entry 2 white.
    EXPECT_TRUE(mesh->write_vertices(1, red));
    EXPECT_EQ(mesh->range_vertices(1)[1].diffuse, 0x00FF0000u);
    EXPECT_EQ(mesh->range_vertices(1)[2].diffuse, 0x00FFFFFFu);
    // Four vertices do not fit the triangle's three, and there is no third range.
    const std::array<LitVertex, 4> four{};
    EXPECT_FALSE(mesh->write_vertices(0, four));
    EXPECT_FALSE(mesh->write_vertices(2, red));
    // A refused write changes no vertex and is not counted: the count below stays at the one write
    // that succeeded.
    EXPECT_EQ(mesh->range_vertices(0)[0], vertex(0));
    EXPECT_EQ(mesh->write_count(), 1);
    // Asking for a range that does not exist gives an empty result, not an error.
    EXPECT_TRUE(mesh->range_vertices(2).empty());
    // Index 2 lies outside a range of two vertices, so creation applies the same check and returns
    // null.
    EXPECT_EQ(MemoryMesh::create(vertices, indices, std::vector<MeshRange>{{0, 2, 0, 3}}), nullptr);
}

TEST(RecordingDevice, LogsMeshesAndDrawsTheirRangesAsIndexedDraws) {
    RecordingDevice device;
    auto mesh = device.create_mesh(vertices, indices, ranges);
    ASSERT_NE(mesh, nullptr);
    const auto creates = device.calls_of<MeshCreate>();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].vertex_count, 7u);
    EXPECT_EQ(creates[0].index_count, 9u);
    EXPECT_EQ(creates[0].ranges, ranges);

    // The logged draw carries the range's own vertices with indices still counted from its first
    // vertex, so a test can compare them without knowing the offsets.
    ASSERT_TRUE(device.draw_mesh(PrimitiveType::triangle_list, *mesh, 1));
    const auto draws = device.calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, PrimitiveType::triangle_list);
    EXPECT_EQ(draws[0].mesh, mesh.get());
    EXPECT_EQ(draws[0].mesh_range, 1u);
    EXPECT_EQ(draws[0].vertices<LitVertex>(), (std::vector<LitVertex>{vertex(3), vertex(4), vertex(5), vertex(6)}));
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));

    // A range it does not have draws nothing.
    EXPECT_FALSE(device.draw_mesh(PrimitiveType::triangle_list, *mesh, 2));
    EXPECT_EQ(device.calls_of<DrawCall>().size(), 1u);

    // From here creation returns null, yet the attempt is still logged, which makes the count two.
    device.refuse_meshes();
    EXPECT_EQ(device.create_mesh(vertices, indices, ranges), nullptr);
    EXPECT_EQ(device.calls_of<MeshCreate>().size(), 2u);
}

}  // namespace
