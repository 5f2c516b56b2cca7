#pragma once

#include "platform/gfx/matrix.h"
#include "rom/graphics_rom_set.h"
#include "video/polygon_view.h"
#include "video/polygonizer_core.h"

#include <array>
#include <cstddef>
#include <memory>

class DisplayContext;

// The 3D renderer: the world matrix of what is being drawn, the display it draws through, the
// models and textures, and one view per game window plus a spare one.
class Polygonizer {
public:
    static constexpr std::size_t view_count = 9;
    // For copies of a window's view, the 2D quads and the closing full-screen projection.
    static constexpr std::size_t spare_view = 8;

    // Null when there is not enough memory for it.
    static std::unique_ptr<Polygonizer> create();

    // Points the views at `new_display` and loads the core (the ROMs only the first time).
    bool init(DisplayContext* new_display, int page_size, int reduction, int page_count, const GraphicsRomSet& roms,
              int texture_format, bool texture_filtering, bool depth_bias, bool mode2048, bool mipmap);
    // Linear vertex fog from `start` to `end` in the colour r, g, b (each meant in 0..1).
    void set_fog(float start, float end, float r, float g, float b);
    void rotate_world_x(float angle);
    void rotate_world_y(float angle);
    void rotate_world_z(float angle);

    Matrix world = Matrix::identity();
    DisplayContext* display = nullptr;
    PolygonizerCore core;
    std::array<PolygonView, view_count> views{};
};
