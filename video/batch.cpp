#include "video/batch.h"

#include <algorithm>

uint16_t Batch::add_vertex(const LitVertex& vertex) {
    const auto found = std::ranges::find(vertices, vertex);
    const auto index = static_cast<uint16_t>(found - vertices.begin());
    if (found == vertices.end()) vertices.push_back(vertex);
    return index;
}
