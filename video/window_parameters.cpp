/*
 * Decodes a window block into plain values, each read at a fixed offset with its own width and
 * sign. Values are passed on as they stand; set_up_window_view handles empty sizes and caps the
 * depth.
 */
#include "video/window_parameters.h"

#include "video/polygon_window_block.h"
#include "video/rotation_pair.h"

namespace {

// Byte offsets within a block; every field lies inside its 128 bytes.
constexpr uint32_t clear_flag_at = 0x00;
constexpr uint32_t rotation_x_at = 0x06;
constexpr uint32_t rotation_y_at = 0x0E;
constexpr uint32_t rotation_z_at = 0x16;
// The x rotation, for example, has its sine word at 0x06 and its cosine word at 0x0A.
constexpr uint32_t cosine_after_sine = 4;
constexpr uint32_t field_of_view_at = 0x3A;
constexpr uint32_t half_width_at = 0x3E;
constexpr uint32_t half_height_at = 0x42;
constexpr uint32_t depth_slice_at = 0x53;
constexpr uint32_t offset_x_at = 0x56;
constexpr uint32_t offset_y_at = 0x5A;
constexpr uint32_t mirror_mode_at = 0x76;

uint16_t word(PolygonWindowBlock& block, uint32_t at) { return static_cast<uint16_t>(block.read(at, 2)); }

// The cast gives the word its sign: 0xFFFE becomes -2.
int16_t signed_word(PolygonWindowBlock& block, uint32_t at) { return static_cast<int16_t>(word(block, at)); }

float angle(PolygonWindowBlock& block, uint32_t sine_at) {
    return rotation_pair_angle(signed_word(block, sine_at), signed_word(block, sine_at + cosine_after_sine));
}

}  // namespace

WindowParameters WindowParameters::read(PolygonWindowBlock& block) {
    WindowParameters window;
    window.needs_clearing = block.read(clear_flag_at, 4) != 0;
    window.angle_x = angle(block, rotation_x_at);
    window.angle_y = angle(block, rotation_y_at);
    window.angle_z = angle(block, rotation_z_at);
    window.field_of_view = word(block, field_of_view_at);
    window.half_width = signed_word(block, half_width_at);
    window.half_height = signed_word(block, half_height_at);
    // A single byte; slice 3 starts at depth 3 * 0.125 + 0.001 = 0.376.
    window.depth_slice = static_cast<uint8_t>(block.read(depth_slice_at, 1));
    window.offset_x = signed_word(block, offset_x_at);
    // Positive moves the view up, as set_up_window_view subtracts it.
    window.offset_y = signed_word(block, offset_y_at);
    // Values other than mirror_x and mirror_z leave the view unmirrored.
    window.mirror_mode = word(block, mirror_mode_at);
    return window;
}
