#pragma once

#include <cstdint>
#include <optional>

class Polygonizer;
class PolygonDevice;

// The views of one frame from the polygon device's registers and window blocks.

// Fog and the fade colour from the register and fog-table devices, and the views of windows
// 0-7 from their blocks, each marked cleared unless its block asks for clearing.
void setup_views(PolygonDevice& device, Polygonizer& polygonizer);
// Applies the window's view, clearing it first when it is selected for the first time this
// frame and asked to be cleared, and tells whether anything can be drawn through it (see
// `PolygonView::apply`). An index past the eight windows selects nothing, and tells nothing.
std::optional<bool> select_window(PolygonDevice& device, Polygonizer& polygonizer, uint32_t window);
// Leaves the spare view, full screen, applied for the drawing that follows the scene.
void set_default_projection(Polygonizer& polygonizer);
