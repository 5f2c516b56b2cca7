#pragma once

#include "platform/gfx/device_caps.h"
#include "platform/gfx/graphics_context.h"

#include <memory>

class GraphicsDevice;
class GraphicsSystem;
class QWindow;

// The program's one display: the rendering context of the main window with its device, what
// the device is, and the size of the drawing area; plus the whole-screen effects drawn over a
// frame as pre-transformed geometry.
class DisplayContext {
public:
    // Not ready until `init`; contexts come from `graphics`, which must outlive this.
    explicit DisplayContext(GraphicsSystem& graphics);
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;
    // Lets the context and device go; the graphics library stays initialised.
    ~DisplayContext();

    // Height before width, as the callers pass them. When the first context cannot be made,
    // tries once more with the library's defaults.
    bool init(int height, int width, QWindow* window, int device_index, bool fullscreen, int color_bits,
              int depth_bits, int refresh_rate);
    void shutdown();

    // Multiplies the whole drawing area by the colour; white, which changes no pixel, draws nothing.
    void fade(float r, float g, float b);
    // An untextured rectangle in screen pixels at depth z; blending and depth states are the caller's.
    void fill_rect(float r, float g, float b, float x, float y, float rect_width, float rect_height, float z);
    // Multiplies every other row by level / 255: rows 1, 3, ... when odd, else 0, 2, ...; level 255,
    // which changes no pixel, draws nothing.
    void fake_interlace(int level, bool odd);

    std::unique_ptr<GraphicsContext> context;
    // The context's device: valid while `context` holds it.
    GraphicsDevice* device = nullptr;
    DeviceCaps caps{};
    QWindow* window = nullptr;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool hardware = false;  // a hardware device, with or without transform and lighting
    bool tnl = false;       // the hardware device that also transforms and lights
    bool d3dx_initialized = false;
    bool ready = false;

private:
    void set_flat_states();
    void set_multiply_states();

    GraphicsSystem& graphics;
};
