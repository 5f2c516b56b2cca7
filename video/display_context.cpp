/*
 * Creates the rendering context for a window, records what its device can do, and draws colour
 * effects over the frame. `init` has to succeed first: the effects return at once while `device`
 * is null, which is also how `shutdown` leaves it. Each effect sets its render states through the
 * shared helpers, builds vertices already in pixels and hands them to the device. Nothing here
 * restores those states, so whatever is drawn next inherits them.
 */
#include "video/display_context.h"

#include "platform/debug_output.h"
#include "platform/gfx/graphics_device.h"
#include "platform/gfx/graphics_system.h"
#include "video/effect_color.h"

#include <array>
#include <string_view>

namespace {

struct DeviceKind {
    DeviceType type;
    std::string_view text;
    bool hardware;
    bool tnl;
};

// The last row also stands for any device type not listed.
constexpr std::array<DeviceKind, 3> device_kinds{{
    {DeviceType::hardware, "HAL Device\n", true, false},
    {DeviceType::hardware_tnl, "TnL Device!!\n", true, true},
    {DeviceType::software, "HEL Device?!\n", false, false},
}};

// An unlisted type gets the software row, so both flags come out false; putting another row last
// would change that fallback.
const DeviceKind& kind_of(DeviceType type) {
    for (const DeviceKind& kind : device_kinds) {
        if (kind.type == type) return kind;
    }
    return device_kinds.back();
}

TransformedVertex effect_vertex(float x, float y, float z, uint32_t color) {
    return {x, y, z, 1.0f, color, 0, 0.0f, 0.0f};
}

// Multiplying by white (255 in every channel) leaves every pixel as it was.
constexpr bool changes_no_pixel(uint32_t multiply_color) { return (multiply_color & 0x00FFFFFFu) == 0x00FFFFFFu; }

}  // namespace

DisplayContext::DisplayContext(GraphicsSystem& system) : graphics(system) {}

DisplayContext::~DisplayContext() = default;

bool DisplayContext::init(int new_height, int new_width, QWindow* target, int device_index, bool full_screen,
                          int color_bits, int depth_bits, int refresh_rate) {
    ready = false;
    if (!graphics.initialize()) return false;
    // Set before any context exists, so that `shutdown` pairs the initialise even when the rest of
    // `init` fails.
    d3dx_initialized = true;

    ContextRequest request{device_index, full_screen, target, color_bits, depth_bits, new_width, new_height,
                           refresh_rate};
    // The device belongs to the context it came from, which is replaced here.
    device = nullptr;
    context = graphics.create_context(request);
    if (!context) {
        debug_output("D3D Initialize failed. retry.\n");
        // Only the depths and the refresh rate are relaxed; window, size, device index and
        // full-screen choice are asked for again unchanged.
        request.color_bits = ContextRequest::library_default;
        request.depth_bits = ContextRequest::library_default;
        request.refresh_rate = ContextRequest::library_default;
        context = graphics.create_context(request);
        if (!context) return false;
    }

    device = context->device();
    if (device == nullptr) return false;

    window = target;
    fullscreen = full_screen;
    width = new_width;
    height = new_height;
    // Cleared so that a field `get_caps` leaves alone does not keep a value from the previous
    // device.
    caps = {};
    device->get_caps(caps);

    const DeviceKind& kind = kind_of(caps.device_type);
    debug_output(kind.text);
    hardware = kind.hardware;
    tnl = kind.tnl;

    context->clear(GraphicsContext::clear_target);
    ready = true;
    return true;
}

// The order matters: the borrowed device pointer goes before its context, and the context before
// the library it came from. The flag keeps a second call from uninitialising twice.
void DisplayContext::shutdown() {
    ready = false;
    device = nullptr;
    context.reset();
    if (d3dx_initialized) {
        graphics.uninitialize();
        d3dx_initialized = false;
    }
}

// Vertices carry their final colour, so lighting is off. With culling off, a rectangle of negative
// width, whose corners run the other way round, is drawn too.
void DisplayContext::set_flat_states() {
    device->set_render_state(RenderState::lighting, false);
    device->set_render_state(RenderState::cull_mode, CullMode::none);
}

void DisplayContext::set_multiply_states() {
    set_flat_states();
    // Source times destination colour plus nothing: the frame times the effect colour.
    device->set_render_state(RenderState::alpha_blend_enable, true);
    // A frame channel of 200 under an effect channel of 128 becomes 200 * 128 / 255, about 100.
    device->set_render_state(RenderState::source_blend, BlendFactor::destination_color);
    device->set_render_state(RenderState::destination_blend, BlendFactor::zero);
    device->set_render_state(RenderState::z_enable, false);
    device->set_texture(0, nullptr);
}

void DisplayContext::fade(float r, float g, float b) {
    // Without a device there is no frame to darken.
    if (device == nullptr) return;
    set_multiply_states();
    const uint32_t color = effect_color(r, g, b);
    // The states stay set as the pass leaves them, drawn or not.
    if (changes_no_pixel(color)) return;
    const auto right = static_cast<float>(width);
    const auto bottom = static_cast<float>(height);
    const std::array<TransformedVertex, 4> quad{
        effect_vertex(0.0f, 0.0f, 0.0f, color),
        effect_vertex(right, 0.0f, 0.0f, color),
        effect_vertex(right, bottom, 0.0f, color),
        effect_vertex(0.0f, bottom, 0.0f, color),
    };
    device->draw_primitive(PrimitiveType::triangle_fan, quad);
}

void DisplayContext::fill_rect(float r, float g, float b, float x, float y, float rect_width, float rect_height,
                               float z) {
    if (device == nullptr) return;
    // After `fade` or `fake_interlace` multiply blending is still on, so a caller that wants a
    // solid rectangle has to reset it first.
    set_flat_states();
    device->set_texture(0, nullptr);
    const uint32_t color = effect_color(r, g, b);
    const std::array<TransformedVertex, 4> quad{
        effect_vertex(x, y, z, color),
        effect_vertex(x + rect_width, y, z, color),
        effect_vertex(x + rect_width, y + rect_height, z, color),
        effect_vertex(x, y + rect_height, z, color),
    };
    device->draw_primitive(PrimitiveType::triangle_fan, quad);
}

void DisplayContext::fake_interlace(int level, bool odd) {
    if (device == nullptr) return;
    set_multiply_states();
    // Unsigned, so that a level past 255 spills into the next channel as the colour rule does.
    const uint32_t color = 0xFF000000u | static_cast<uint32_t>(level) * 0x010101u;
    // Level 128 gives 0xFF808080; level 256 gives 0xFF010100, where blue wraps to 0 and the carry
    // reaches green and red.
    if (changes_no_pixel(color)) return;
    const auto right = static_cast<float>(width);
    // With a height of 5, odd draws rows 1 and 3, and even draws rows 0, 2 and 4.
    for (int y = odd ? 1 : 0; y < height; y += 2) {
        const auto row = static_cast<float>(y);
        const std::array<TransformedVertex, 2> line{effect_vertex(0.0f, row, 0.0f, color),
                                                    effect_vertex(right, row, 0.0f, color)};
        device->draw_primitive(PrimitiveType::line_list, line);
    }
}
