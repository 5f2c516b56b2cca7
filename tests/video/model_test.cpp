/*
 * Checks how a Model gathers geometry without duplicates. find_or_add_batch returns an index into
 * the model's batches, reusing one whose keys match and which has room, and add_vertex returns an
 * index into that batch's vertices, reusing an equal one. Both indexes stay valid as more is
 * added, because new elements go to the end.
 */
#include "video/model.h"

#include <gtest/gtest.h>

namespace {

// Fields that are not parameters are fixed, so equal arguments give equal vertices.
LitVertex vertex(float x, uint32_t diffuse = 0x00FFFFFF, float tu = 0.0f) {
    return {x, 2.0f, 3.0f, 0, diffuse, 0, tu, 0.5f};
}

TEST(Batch, AddVertexReusesAnEqualVertex) {
    Batch batch;
    EXPECT_EQ(batch.add_vertex(vertex(1)), 0);
    EXPECT_EQ(batch.add_vertex(vertex(2)), 1);
    EXPECT_EQ(batch.add_vertex(vertex(1)), 0);
    // Any field that differs makes another vertex.
    EXPECT_EQ(batch.add_vertex(vertex(1, 0x00FCFCFC)), 2);
    EXPECT_EQ(batch.add_vertex(vertex(1, 0x00FFFFFF, 0.25f)), 3);
    EXPECT_EQ(batch.vertices.size(), 4u);
}

TEST(Model, FindOrAddBatchMatchesAllFourKeys) {
    Model model;
    EXPECT_EQ(model.find_or_add_batch(3, true, 0, 0), 0u);
    EXPECT_EQ(model.find_or_add_batch(-1, true, 0, 0), 1u);
    EXPECT_EQ(model.find_or_add_batch(3, false, 0, 0), 2u);
    EXPECT_EQ(model.find_or_add_batch(3, true, 100, 0), 3u);
    EXPECT_EQ(model.find_or_add_batch(3, true, 0, 2), 4u);
    // Repeated keys find batches 0 and 3 although others were added since, so the search is not
    // limited to the newest batch.
    EXPECT_EQ(model.find_or_add_batch(3, true, 0, 0), 0u);
    EXPECT_EQ(model.find_or_add_batch(3, true, 100, 0), 3u);
    ASSERT_EQ(model.batches.size(), 5u);
    const Batch& batch = model.batches[3];
    EXPECT_EQ(batch.texture_page, 3);
    EXPECT_TRUE(batch.fog);
    EXPECT_EQ(batch.depth_priority, 100);
    EXPECT_EQ(batch.depth_class, 0);
    EXPECT_TRUE(batch.vertices.empty());
    EXPECT_TRUE(batch.indices.empty());
}

// 16-bit indices name at most 65535 vertices per draw: a batch that cannot take another quad's
// four corners makes way for a new one with the same keys.
TEST(Model, AFullBatchGetsASuccessorWithTheSameKeys) {
    Model model;
    model.find_or_add_batch(1, true, 0, 0);
    // Leaves room for exactly four more vertices, which is still enough.
    model.batches[0].vertices.resize(Batch::max_vertices - 4);
    EXPECT_EQ(model.find_or_add_batch(1, true, 0, 0), 0u);
    model.batches[0].vertices.resize(Batch::max_vertices - 3);
    EXPECT_EQ(model.find_or_add_batch(1, true, 0, 0), 1u);
    // The second lookup has to pass over the full batch and find its successor instead of adding a
    // third.
    EXPECT_EQ(model.find_or_add_batch(1, true, 0, 0), 1u);
    ASSERT_EQ(model.batches.size(), 2u);
    EXPECT_EQ(model.batches[1].texture_page, 1);
    EXPECT_TRUE(model.batches[1].fog);
}

TEST(Model, ClearFogFlagsClearsEveryBatch) {
    Model model;
    model.find_or_add_batch(1, true, 0, 0);
    model.find_or_add_batch(2, false, 0, 0);
    // One batch starts without fog, so clearing must not act as a toggle.
    model.find_or_add_batch(-1, true, 0, -1);
    model.clear_fog_flags();
    for (const Batch& batch : model.batches) EXPECT_FALSE(batch.fog);
}

}  // namespace
