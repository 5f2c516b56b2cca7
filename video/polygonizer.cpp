/*
 * Ties the renderer's parts to one display: init hands the display to each view and to the core,
 * and the core does the loading. The fog and view calls go through that display's device, so init
 * must come before them. The world matrix is separate state that the rotation methods pass on to
 * be changed.
 */
#include "video/polygonizer.h"

#include "platform/debug_output.h"
#include "platform/gfx/graphics_device.h"
#include "video/display_context.h"
#include "video/effect_color.h"
#include "video/matrix_operations.h"

#include <new>

// Only a failed allocation becomes null; another exception from the constructor would reach the
// caller.
std::unique_ptr<Polygonizer> Polygonizer::create() {
    try {
        return std::make_unique<Polygonizer>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool Polygonizer::init(DisplayContext* new_display, int page_size, int reduction, int page_count,
                       const GraphicsRomSet& roms, int texture_format, bool texture_filtering, bool depth_bias,
                       bool mode2048, bool mipmap) {
    debug_output("polygonizer initializing...\n");
    display = new_display;
    for (PolygonView& view : views) view.display = new_display;
    if (!core.load(new_display, depth_bias, texture_filtering, page_size, reduction, page_count, roms, texture_format,
                   mode2048, mipmap)) {
        return false;
    }
    debug_output("done.\n");
    return true;
}

// Sets the fog's colour, mode and distances but does not switch fog on. For example, (1, 0.5, 0)
// gives channels 255, 127 and 0, so the colour is 0xFF7F00.
void Polygonizer::set_fog(float start, float end, float r, float g, float b) {
    GraphicsDevice& device = *display->device;
    // Truncated channels combined with OR, as the effect colours are, but with alpha 0.
    auto channel = [](float value) { return static_cast<uint32_t>(ftol(value * 255.0f)); };
    device.set_render_state(RenderState::fog_color, channel(r) << 16 | channel(g) << 8 | channel(b));
    device.set_render_state(RenderState::fog_vertex_mode, FogMode::linear);
    device.set_render_state(RenderState::fog_start, float_state(start));
    device.set_render_state(RenderState::fog_end, float_state(end));
}

void Polygonizer::rotate_world_x(float angle) { matrix_rotate_x(world, angle); }

void Polygonizer::rotate_world_y(float angle) { matrix_rotate_y(world, angle); }

void Polygonizer::rotate_world_z(float angle) { matrix_rotate_z(world, angle); }
