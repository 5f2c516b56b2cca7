/*
 * Drives a cache that maps integer keys to a fixed number of slots and gives a slot to a new key
 * only once it has gone unused in both the current and the previous frame. Allocating or touching
 * stamps a slot with the current frame number, which next_frame advances and reset returns to
 * zero.
 */
#include "video/bg_tile_cache.h"

#include <gtest/gtest.h>

namespace {

class BgTileCacheTest : public testing::Test {
protected:
    // Four slots, and keys from 0 to 99.
    void SetUp() override { cache.init(4, 100); }

    BgTileCache cache;
};

TEST_F(BgTileCacheTest, HandsOutSlotsInOrderUntilFull) {
    for (int key = 0; key < 4; ++key) EXPECT_EQ(cache.allocate(10 + key), key);
    EXPECT_EQ(cache.slots_used(), 4);
    EXPECT_EQ(cache.slot_of(12), 2);
    EXPECT_EQ(cache.slots()[2].key, 12);
    EXPECT_EQ(cache.slots()[2].last_use, 0u);
    // All four slots were used in this frame, so the new key is refused and stays unmapped.
    EXPECT_EQ(cache.allocate(20), -1);
    EXPECT_EQ(cache.slot_of(20), -1);
}

TEST_F(BgTileCacheTest, ReplacesTheFirstSlotUnusedInThisFrameAndTheLast) {
    for (int key = 0; key < 4; ++key) cache.allocate(key);
    cache.next_frame();
    cache.touch(0);
    cache.touch(2);
    EXPECT_EQ(cache.allocate(50), -1);  // slots 1 and 3 were used in the frame before
    cache.next_frame();
    cache.touch(0);
    EXPECT_EQ(cache.allocate(50), 1);
    EXPECT_EQ(cache.slot_of(1), -1);
    EXPECT_EQ(cache.allocate(51), 3);
    EXPECT_EQ(cache.slot_of(3), -1);
    EXPECT_EQ(cache.allocate(52), -1);  // slot 2 was used one frame ago
    cache.next_frame();
    // Slot 2 was last used two frames ago; the others in the frame before.
    EXPECT_EQ(cache.allocate(52), 2);
    EXPECT_EQ(cache.slots()[2].last_use, 3u);
    EXPECT_EQ(cache.allocate(53), -1);
    cache.next_frame();
    // In frame 4, slots 0, 1 and 3 were last used in frame 2 and slot 2 in frame 3, so three slots
    // qualify and the lowest is taken.
    EXPECT_EQ(cache.allocate(53), 0);
}

TEST_F(BgTileCacheTest, ResetForgetsEveryKeyAndStartsAtSlotZero) {
    for (int key = 0; key < 4; ++key) cache.allocate(key);
    cache.next_frame();
    cache.reset();
    EXPECT_EQ(cache.frame(), 0u);
    EXPECT_EQ(cache.slots_used(), 0);
    for (int key = 0; key < 4; ++key) EXPECT_EQ(cache.slot_of(key), -1);
    EXPECT_EQ(cache.allocate(99), 0);
}

TEST_F(BgTileCacheTest, KeysOutsideTheMapAreNeverCached) {
    EXPECT_EQ(cache.allocate(100), -1);
    EXPECT_EQ(cache.allocate(-1), -1);
    EXPECT_EQ(cache.slot_of(100), -1);
    EXPECT_EQ(cache.slot_of(-1), -1);
    EXPECT_EQ(cache.slots_used(), 0);
}

}  // namespace
