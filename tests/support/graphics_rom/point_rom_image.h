#pragma once

#include "video/quad_vertex.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Synthetic point-ROM data for tests and benchmarks: quad entries built from their fields,
// meshes, object lists and a model table, as 24-bit words.

struct QuadFields {
    bool shaded = false;
    bool single_sided = false;
    bool fog = true;
    uint32_t palette = 0;
    uint32_t palette_mode = 0;
    uint32_t texture_page = 0;
    // Given: a 24-word entry with this depth word (priority in bits 0-20, class in 21-23).
    std::optional<uint32_t> depth_word;
    // Words between the flags and the corners when there is no depth word (3 gives 23 words).
    uint32_t lead_words = 3;
    std::array<QuadCorner, 4> corners{};
};

inline constexpr uint32_t quad_marker_word = 0x0A2480;
inline constexpr uint32_t list_end_word = 0xFFFFFF;

// The data words D[0..s-1] of a quad entry.
std::vector<uint32_t> quad_data(const QuadFields& quad);

// A square of side 16 at (x, y) on z = 0, texels (u, v) to (u + 15, v + 15).
std::array<QuadCorner, 4> square_corners(int32_t x, int32_t y, uint32_t u = 0, uint32_t v = 0,
                                         uint32_t brightness = 0);

// Point-ROM words laid out as the decoder reads them: word 0 the table size, then the model
// table, an empty object list that every model starts with, then the object lists and meshes
// the test adds.
class PointRomImage {
public:
    explicit PointRomImage(uint32_t table_size);

    // Appends a mesh of these entries (each a list of data words) and returns its word index.
    uint32_t add_mesh(const std::vector<std::vector<uint32_t>>& entries);

    // Appends model `number`'s object list naming these meshes.
    void set_model(uint32_t number, const std::vector<uint32_t>& meshes);

    std::vector<uint32_t> words;
};
