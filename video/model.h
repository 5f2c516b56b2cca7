#pragma once

#include "video/batch.h"

#include <cstddef>
#include <vector>

// A point-ROM model decoded for drawing: its batches in the order they were made.
struct Model {
    // The first batch with these keys that can take another quad; a new one when there is none.
    std::size_t find_or_add_batch(int texture_page, bool fog, int depth_priority, int depth_class);
    void clear_fog_flags();

    std::vector<Batch> batches;
};
