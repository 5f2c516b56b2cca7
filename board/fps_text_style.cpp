#include "board/fps_text_style.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr int cells_per_row = 64;
constexpr int cell_bytes = 2;
// Two digits always: a slower or faster figure would lengthen the text past its five cells.
constexpr int min_fps = 0;
constexpr int max_fps = 99;

uint16_t attribute_for(const FpsTextStyle& style, int fps) {
    if (fps < 30) return style.slow_attribute;
    return fps < 60 ? style.steady_attribute : style.full_attribute;
}

uint16_t character_code(const FpsTextStyle& style, char c) {
    const bool shifted = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    return static_cast<uint16_t>(static_cast<uint8_t>(c) + (shifted ? style.code_offset : 0));
}

}  // namespace

void draw_fps_text(MemoryBus& bus, const FpsTextStyle& style, int column, int row, int fps) {
    MemoryDevice* bg = bus.find_device("bg");
    if (!bg) return;
    fps = std::clamp(fps, min_fps, max_fps);
    char buffer[8];
    const std::string_view text(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%02dFPS", fps)));
    const uint16_t attribute = attribute_for(style, fps);

    // In 64 bits, so that no column or row can overflow the cell index.
    const int64_t first_cell = int64_t{column} + int64_t{cells_per_row} * row;
    const int64_t cell_count = bg->size() / cell_bytes;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int64_t cell = first_cell + static_cast<int64_t>(k);
        // Checked: a cell outside the layer is dropped rather than written past the device.
        if (cell < 0 || cell >= cell_count) continue;
        bg->write(bg->base + static_cast<uint32_t>(cell * cell_bytes), character_code(style, text[k]) | attribute, 2);
    }
}
