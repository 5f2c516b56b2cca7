#pragma once

#include <cstdint>

class GraphicsDevice;

// The rendering context of one window, standing where the display had its D3DX context: it owns
// the device and the frame it draws into, clears that frame and presents it.
class GraphicsContext {
public:
    // Clear flags.
    static constexpr uint32_t clear_target = 1;
    static constexpr uint32_t clear_zbuffer = 2;
    static constexpr uint32_t clear_stencil = 4;
    // Present flag: do not wait for the vertical blank.
    static constexpr uint32_t update_no_vsync = 1;

    virtual ~GraphicsContext() = default;

    // Owned by the context: valid while it lives.
    virtual GraphicsDevice* device() = 0;
    // The whole frame: colour to black, depth to 1. False for a buffer the frame does not have.
    virtual bool clear(uint32_t flags) = 0;
    virtual bool update_frame(uint32_t flags) = 0;
    // Brings back surfaces the system took away; false when they are gone for good.
    virtual bool restore_surfaces() = 0;
};
