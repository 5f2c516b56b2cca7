#include "video/model.h"

#include <algorithm>
#include <functional>

std::size_t Model::BatchKeyHash::operator()(const BatchKey& key) const {
    std::size_t hash = std::hash<int>{}(key.texture_page);
    for (const int part : {int{key.fog}, key.depth_priority, key.depth_class}) {
        hash = hash * 31 + std::hash<int>{}(part);
    }
    return hash;
}

std::size_t Model::find_or_add_batch(int texture_page, bool fog, int depth_priority, int depth_class) {
    auto key_of = [](const Batch& batch) {
        return BatchKey{batch.texture_page, batch.fog, batch.depth_priority, batch.depth_class};
    };
    const BatchKey key{texture_page, fog, depth_priority, depth_class};
    if (batches.size() < batches_searched) {
        const auto found = std::ranges::find_if(
            batches, [&](const Batch& batch) { return key_of(batch) == key && batch.has_room_for_quad(); });
        if (found != batches.end()) return static_cast<std::size_t>(found - batches.begin());
        return add_batch(key);
    }
    if (batches_looked_up != batches.size()) {
        // Batches made or changed by other means: each key names its first batch with room.
        open_batch.clear();
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const auto [named, added] = open_batch.try_emplace(key_of(batches[i]), i);
            if (!added && !batches[named->second].has_room_for_quad()) named->second = i;
        }
        batches_looked_up = batches.size();
    }
    if (const auto found = open_batch.find(key); found != open_batch.end()) {
        // Only when the batch it names has filled up can a later one with the key have room.
        for (std::size_t i = found->second; i < batches.size(); ++i) {
            if (key_of(batches[i]) == key && batches[i].has_room_for_quad()) return found->second = i;
        }
    }
    open_batch[key] = batches.size();
    batches_looked_up = batches.size() + 1;
    return add_batch(key);
}

std::size_t Model::add_batch(const BatchKey& key) {
    Batch& added = batches.emplace_back();
    added.texture_page = key.texture_page;
    added.fog = key.fog;
    added.depth_priority = key.depth_priority;
    added.depth_class = key.depth_class;
    return batches.size() - 1;
}

void Model::finish_decoding() {
    open_batch = {};
    batches_looked_up = 0;
    for (Batch& batch : batches) batch.finish_decoding();
}

void Model::clear_fog_flags() {
    for (Batch& batch : batches) batch.fog = false;
    // The keys changed under the look-up.
    batches_looked_up = 0;
}
