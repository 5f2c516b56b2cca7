#pragma once

#include "video/batch.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

// A point-ROM model decoded for drawing: its batches in the order they were made.
struct Model {
    // The first batch with these keys that can take another quad; a new one when there is none.
    std::size_t find_or_add_batch(int texture_page, bool fog, int depth_priority, int depth_class);
    void clear_fog_flags();
    // Lets go of the look-ups that keep decoding linear (here and in every batch).
    void finish_decoding();

    std::vector<Batch> batches;

private:
    struct BatchKey {
        int texture_page;
        bool fog;
        int depth_priority;
        int depth_class;
        friend bool operator==(const BatchKey&, const BatchKey&) = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& key) const;
    };

    std::size_t add_batch(const BatchKey& key);

    // A few batches are searched faster than looked up.
    static constexpr std::size_t batches_searched = 32;

    // A damaged point ROM can give one model tens of thousands of batches, and a search through
    // them per quad made decoding quadratic. The key names its first batch with room; batches fill
    // up and never empty, so that one is the answer until it is full.
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> open_batch;
    // How many of `batches` the look-up covers; it is made again when they were changed otherwise.
    std::size_t batches_looked_up = 0;
};
