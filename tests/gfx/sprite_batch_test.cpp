/*
 * Checks that a batch collects sprites of one texture and draws them in a single indexed call with
 * the same corners that sprite_quad computes for each sprite alone. The order is begin with a
 * texture, add for each sprite, end with the device; nothing reaches the device before end. The
 * recording device's log serves as the evidence, both for what was drawn and for what was not.
 */
#include "platform/gfx/sprite_batch.h"

#include "platform/gfx/memory_texture.h"
#include "platform/gfx/recording_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SpriteCase {
    SpritePoint centre;
    SpriteRect source;
    float alpha;
    float scale;
    float angle;
    SpriteOffset offset;
};

// A plain sprite, one with alpha and scale, and one turned by an angle with an offset, so each
// argument of add differs from its neutral value at least once.
constexpr SpriteCase sprite_cases[] = {
    {{8.0f, 8.0f, 0.001f}, {0, 0, 16, 16}, 1.0f, 1.0f, 0.0f, {}},
    {{100.5f, 40.0f, 0.5f}, {32, 16, 48, 32}, 0.5f, 2.0f, 0.0f, {}},
    {{300.0f, 200.0f, 0.0f}, {16, 0, 48, 16}, 1.0f, 1.0f, 0.7f, {3.0f, -2.0f}},
};

TEST(SpriteBatch, DrawsItsSpritesInOneIndexedCallAsTheirFansWouldBe) {
    RecordingDevice device;
    const auto texture = MemoryTexture::create(512, 256, TextureFormat::a8r8g8b8);
    SpriteBatch batch;
    ASSERT_TRUE(batch.begin(*texture));
    std::vector<TransformedVertex> corners;
    std::vector<uint16_t> triangles;
    for (const SpriteCase& sprite : sprite_cases) {
        batch.add(sprite.centre, sprite.source, sprite.alpha, sprite.scale, sprite.angle, sprite.offset);
        // Taken before the corners are appended, so it is the index of this sprite's first corner:
        // 0, 4, then 8.
        const auto first = static_cast<uint16_t>(corners.size());
        const auto quad = sprite_quad(512, 256, sprite.centre, sprite.alpha, sprite.scale, sprite.angle,
                                      sprite.offset, sprite.source);
        corners.insert(corners.end(), quad.begin(), quad.end());
        // A fan over corners 0 to 3 is the triangles 0 1 2 and 0 2 3. For the third sprite this
        // gives 8 9 10 and 8 10 11.
        for (uint16_t corner : {0, 1, 2, 0, 2, 3}) triangles.push_back(static_cast<uint16_t>(first + corner));
    }
    EXPECT_EQ(batch.size(), 3u);
    // Adding only collects; the device has seen nothing yet.
    EXPECT_TRUE(device.calls().empty());
    ASSERT_TRUE(batch.end(device));

    ASSERT_EQ(device.calls().size(), 2u);
    // The texture must be set before the draw that uses it. std::get throws if the call logged at
    // this place is of another kind.
    const auto& set = std::get<TextureSet>(device.calls()[0]);
    EXPECT_EQ(set.stage, 0u);
    EXPECT_EQ(set.texture, texture.get());
    const auto& draw = std::get<DrawCall>(device.calls()[1]);
    EXPECT_EQ(draw.type, PrimitiveType::triangle_list);
    EXPECT_EQ(draw.vertices<TransformedVertex>(), corners);
    EXPECT_EQ(draw.indices, triangles);
    // The batch is empty again.
    EXPECT_EQ(batch.size(), 0u);
    // Clears the log so that the check below sees only the second end, which has no sprites and
    // succeeds without a call.
    device.clear_calls();
    EXPECT_TRUE(batch.end(device));
    EXPECT_TRUE(device.calls().empty());
}

TEST(SpriteBatch, ATextureWithoutTexelsTakesNoSprites) {
    RecordingDevice device;
    const auto empty = MemoryTexture::create(0, 0, TextureFormat::a8r8g8b8);
    const auto texture = MemoryTexture::create(64, 64, TextureFormat::a8r8g8b8);
    SpriteBatch batch;
    ASSERT_TRUE(batch.begin(*texture));
    batch.add({8.0f, 8.0f, 0.0f}, {0, 0, 16, 16});
    // A new begin drops what the last one was given.
    EXPECT_FALSE(batch.begin(*empty));
    // After the refused begin there is no texture to draw from, so this sprite is ignored and end
    // has nothing to do.
    batch.add({8.0f, 8.0f, 0.0f}, {0, 0, 16, 16});
    EXPECT_EQ(batch.size(), 0u);
    EXPECT_TRUE(batch.end(device));
    EXPECT_TRUE(device.calls().empty());
}

}  // namespace
