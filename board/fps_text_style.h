#pragma once

#include <cstdint>

#include "bus/memory_bus.h"

// How a board family shows its frame-rate text in the "bg" text layer: the colour bank (a
// cell's high nibble) by speed, and where its character set keeps digits and capitals.
struct FpsTextStyle {
    uint16_t slow_attribute;    // below 30 fps
    uint16_t steady_attribute;  // 30 to 59 fps
    uint16_t full_attribute;    // 60 fps and above
    // Added to the codes of '0'-'9' and 'A'-'Z'.
    uint16_t code_offset;
};

// Writes fps, held to 0..99, as "%02dFPS" from cell (column, row) of the 64-cell rows, through the
// "bg" device's own write so that the layer is redrawn. Does nothing before the board is built.
void draw_fps_text(MemoryBus& bus, const FpsTextStyle& style, int column, int row, int fps);
