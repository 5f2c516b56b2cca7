/*
 * Groups quads into batches by their drawing keys, opening another batch when the matching ones
 * are full.
 */
#include "video/model.h"

std::size_t Model::find_or_add_batch(int texture_page, bool fog, int depth_priority, int depth_class) {
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        if (batch.texture_page == texture_page && batch.fog == fog && batch.depth_priority == depth_priority &&
            batch.depth_class == depth_class && batch.has_room_for_quad()) {
            return i;
        }
    }
    Batch& added = batches.emplace_back();
    added.texture_page = texture_page;
    added.fog = fog;
    added.depth_priority = depth_priority;
    added.depth_class = depth_class;
    // Growing the vector may move the batches, so callers get an index, which survives that,
    // instead of a reference.
    return batches.size() - 1;
}

void Model::clear_fog_flags() {
    for (Batch& batch : batches) batch.fog = false;
}
