#include "video/frame_views.h"

#include "video/polygon_device.h"
#include "video/polygonizer.h"
#include "video/view_setup.h"
#include "video/window_parameters.h"

#include <limits>

namespace {

// Register bytes and words, from the "polygon_register" device's base.
constexpr uint32_t fog_red_at = 0x100;
constexpr uint32_t fog_green_at = 0x180;
constexpr uint32_t fog_blue_at = 0x200;
constexpr uint32_t fade_red_at = 0x11;
constexpr uint32_t fade_green_at = 0x13;
constexpr uint32_t fade_blue_at = 0x15;
// From the "polygon_fog_table" device's base.
constexpr uint32_t fog_density_at = 0xC80;

constexpr float fog_start = -100.0f;
constexpr float fog_distance = 1800.0f;
constexpr float fade_unit = 256.0f;

// A sibling the board did not attach reads as 0.
uint32_t sibling_value(MemoryDevice* sibling, uint32_t offset, int size) {
    return sibling != nullptr ? sibling->read(sibling->base_address() + offset, size) : 0;
}

float fog_channel(MemoryDevice* registers, uint32_t offset) {
    return static_cast<float>(sibling_value(registers, offset, 1)) / 255.0f;
}

float fade_channel(MemoryDevice* registers, uint32_t offset) {
    return static_cast<float>(sibling_value(registers, offset, 2)) / fade_unit;
}

void set_up_fog(const PolygonDevice& device, Polygonizer& polygonizer) {
    const float density = static_cast<float>(sibling_value(device.fog_table_device, fog_density_at, 1)) / 255.0f;
    // Without density the fog never reaches full strength.
    const float end = density > 0.0f ? fog_distance / density + fog_start : std::numeric_limits<float>::max();
    polygonizer.set_fog(fog_start, end, fog_channel(device.register_device, fog_red_at),
                        fog_channel(device.register_device, fog_green_at),
                        fog_channel(device.register_device, fog_blue_at));
}

}  // namespace

void setup_views(PolygonDevice& device, Polygonizer& polygonizer) {
    set_up_fog(device, polygonizer);
    device.fade_color = {fade_channel(device.register_device, fade_red_at),
                         fade_channel(device.register_device, fade_green_at),
                         fade_channel(device.register_device, fade_blue_at)};

    for (std::size_t i = 0; i < device.window_blocks.size(); ++i) {
        PolygonWindowBlock& block = device.window_blocks[i];
        const WindowParameters window = WindowParameters::read(block);
        // Window 0 is cleared at the start of the list, never on selection.
        block.cleared_this_frame = i == 0 || !window.needs_clearing;
        set_up_window_view(polygonizer.views[i], window);
    }
}

std::optional<bool> select_window(PolygonDevice& device, Polygonizer& polygonizer, uint32_t window) {
    // Checked: the index comes from the game's list, and only eight windows have blocks.
    if (window >= device.window_blocks.size()) return std::nullopt;
    const PolygonView& view = polygonizer.views[window];
    bool applied = view.apply();
    PolygonWindowBlock& block = device.window_blocks[window];
    if (block.cleared_this_frame == 0) {
        block.cleared_this_frame = 1;
        applied = view.clear();
    }
    return applied;
}

void set_default_projection(Polygonizer& polygonizer) {
    PolygonView& spare = polygonizer.views[Polygonizer::spare_view];
    set_up_closing_view(spare, polygonizer.views[0]);
    spare.apply();
}
