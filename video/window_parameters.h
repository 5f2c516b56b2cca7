#pragma once

#include <cstdint>

class PolygonWindowBlock;

// What one window block says about its view: where the view lies on the screen, its depth
// slice, field of view, mirroring and rotation, and whether it is cleared when first selected.
struct WindowParameters {
    static constexpr uint16_t mirror_x = 2;
    static constexpr uint16_t mirror_z = 3;

    static WindowParameters read(PolygonWindowBlock& block);

    bool needs_clearing = false;
    float angle_x = 0.0f;
    float angle_y = 0.0f;
    float angle_z = 0.0f;
    uint16_t field_of_view = 0;  // horizontal, in degrees
    int16_t half_width = 0;      // pixels
    int16_t half_height = 0;
    uint8_t depth_slice = 0;
    int16_t offset_x = 0;  // of the view's centre from the screen's
    int16_t offset_y = 0;
    uint16_t mirror_mode = 0;
};
