#pragma once

#include "platform/gfx/context_request.h"
#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_render_target.h"
#include "platform/gfx/gl_surface.h"
#include "platform/gfx/graphics_context.h"

#include <QImage>

#include <memory>
#include <vector>

// A context over OpenGL: one window's GL context, the off-screen frame of the size asked for
// and the device drawing into it. The frame is shown scaled in the window, so its size stays
// the same windowed and full screen.
class GlContext : public GraphicsContext {
public:
    // Null when the request cannot be met (the reason goes to the debug output).
    static std::unique_ptr<GlContext> create(const ContextRequest& request);

    GraphicsDevice* device() override { return gl_device.get(); }
    bool clear(uint32_t flags) override;
    // The swap interval is chosen with the context: none in a window, the vertical blank in full
    // screen, which is what the no-vsync flag asks for in each.
    bool update_frame(uint32_t flags) override;
    bool restore_surfaces() override;

    // The frame as drawn (top row first), and its depth values.
    QImage read_frame();
    std::vector<float> read_depth();
    // The window's picture: the frame scaled into it, read before it is shown.
    QImage read_window();

private:
    GlContext() = default;

    // In this order, so that each goes before what it uses.
    std::shared_ptr<GlSurface> surface;
    std::unique_ptr<GlRenderTarget> target;
    std::unique_ptr<GlDevice> gl_device;
};
