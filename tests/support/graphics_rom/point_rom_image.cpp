/*
 * Builds point-ROM contents word by word: square_corners supplies corner values, quad_data packs
 * them into one entry, and PointRomImage collects entries into meshes and meshes into model lists.
 * Everything is appended to one growing vector, and the indexes handed out are positions in it, so
 * a mesh has to be added before set_model can name it.
 */
#include "tests/support/graphics_rom/point_rom_image.h"

std::vector<uint32_t> quad_data(const QuadFields& quad) {
    // The corner part takes 20 words, so an entry has 24 words with a depth word and 23 by
    // default.
    const uint32_t lead = quad.depth_word ? 4 : quad.lead_words;
    std::vector<uint32_t> data(lead + 20, 0);
    data[0] |= quad_marker_word | (quad.shaded ? 0x40u : 0u);
    data[1] |= quad.single_sided ? 0x20u : 0u;
    data[2] |= (quad.palette & 0x7F) << 8 | (quad.fog ? 0u : 0x8000u);
    if (quad.depth_word) data[3] = *quad.depth_word & 0xFFFFFF;
    uint32_t* tail = data.data() + lead;
    tail[0] |= (quad.palette_mode & 15) << 12;
    tail[1] |= (quad.texture_page & 15) << 12;
    // The fields overlap in the first eight words: tail[2] carries corner 2's brightness in bits
    // 16-23 and corner 1's u in its low bits, hence the OR.
    for (std::size_t k = 0; k < 4; ++k) {
        const QuadCorner& corner = quad.corners[k];
        tail[k] |= (corner.brightness & 0xFF) << 16;
        tail[2 * k] |= corner.u & 0xFFF;
        tail[2 * k + 1] |= corner.v & 0xFFF;
        tail[8 + 3 * k] = static_cast<uint32_t>(corner.x) & 0xFFFFFF;
        tail[9 + 3 * k] = static_cast<uint32_t>(corner.y) & 0xFFFFFF;
        tail[10 + 3 * k] = static_cast<uint32_t>(corner.z) & 0xFFFFFF;
    }
    return data;
}

std::array<QuadCorner, 4> square_corners(int32_t x, int32_t y, uint32_t u, uint32_t v, uint32_t brightness) {
    return {{{x, y, 0, u, v, brightness},
             {x + 16, y, 0, u + 15, v, brightness},
             {x + 16, y + 16, 0, u + 15, v + 15, brightness},
             {x, y + 16, 0, u, v + 15, brightness}}};
}

// With table_size 8, words 0 to 7 all hold 8, the index of the end word pushed next, so an unset
// model has an empty list. The size must be at least 1.
PointRomImage::PointRomImage(uint32_t table_size) : words(table_size, table_size) {
    words[0] = table_size;
    words.push_back(list_end_word);
}

uint32_t PointRomImage::add_mesh(const std::vector<std::vector<uint32_t>>& entries) {
    const auto start = static_cast<uint32_t>(words.size());
    words.push_back(0);
    for (const std::vector<uint32_t>& entry : entries) {
        words.push_back(static_cast<uint32_t>(entry.size()));
        words.insert(words.end(), entry.begin(), entry.end());
    }
    // The length leaves out its own word: a single 23-word entry gives 24, its size word included.
    words[start] = static_cast<uint32_t>(words.size()) - start - 1;
    return start;
}

void PointRomImage::set_model(uint32_t number, const std::vector<uint32_t>& meshes) {
    // Taken before the list is appended, so it is the index of the first mesh. Number 0 would
    // overwrite the table size.
    words[number] = static_cast<uint32_t>(words.size());
    words.insert(words.end(), meshes.begin(), meshes.end());
    words.push_back(list_end_word);
}
