#include "platform/gfx/gl_context.h"

#include "platform/debug_output.h"

#include <QOpenGLFunctions_3_3_Core>

#include <array>
#include <optional>

namespace {

struct ColorFormat {
    int bits;
    int red, green, blue;  // the window's channel sizes; -1 lets the platform choose
    GLenum frame;
};

struct DepthFormat {
    int bits;
    GLenum frame;
};

constexpr std::array<ColorFormat, 4> color_formats{{
    {ContextRequest::library_default, -1, -1, -1, GL_RGBA8},
    {16, 5, 6, 5, GL_RGB565},
    {24, 8, 8, 8, GL_RGB8},
    {32, 8, 8, 8, GL_RGBA8},
}};

// 32 bits is a float buffer: the model depths are told apart by steps of about 2^-24 of their
// range, finer than a 24-bit buffer resolves.
constexpr std::array<DepthFormat, 4> depth_formats{{
    {ContextRequest::library_default, GL_DEPTH_COMPONENT24},
    {16, GL_DEPTH_COMPONENT16},
    {24, GL_DEPTH_COMPONENT24},
    {32, GL_DEPTH_COMPONENT32F},
}};

template <class Format, std::size_t size>
std::optional<Format> format_of(const std::array<Format, size>& formats, int bits) {
    for (const Format& format : formats) {
        if (format.bits == bits) return format;
    }
    return std::nullopt;
}

QSurfaceFormat window_format(const ContextRequest& request, const ColorFormat& color) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(color.red);
    format.setGreenBufferSize(color.green);
    format.setBlueBufferSize(color.blue);
    // The window only shows the frame: it needs no alpha, depth or stencil of its own.
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSwapInterval(request.fullscreen ? 1 : 0);
    return format;
}

void set_fullscreen(QWindow& window, bool fullscreen) {
    const Qt::WindowStates states = window.windowStates();
    window.setWindowStates(fullscreen ? states | Qt::WindowFullScreen : states & ~Qt::WindowFullScreen);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::create(const ContextRequest& request) {
    // OpenGL offers the one device the window's context is made on.
    if (request.device_index != ContextRequest::library_default && request.device_index != 0) {
        debug_output("no such graphics device.\n");
        return nullptr;
    }
    const std::optional<ColorFormat> color = format_of(color_formats, request.color_bits);
    const std::optional<DepthFormat> depth = format_of(depth_formats, request.depth_bits);
    if (!color || !depth) {
        debug_output("colour or depth bits are not supported.\n");
        return nullptr;
    }
    if (request.window == nullptr) return nullptr;
    // The desktop keeps its display mode, and with it its refresh rate: full screen shows the
    // frame scaled to the screen.
    set_fullscreen(*request.window, request.fullscreen);

    std::unique_ptr<GlContext> context(new GlContext());
    context->surface = GlSurface::create(*request.window, window_format(request, *color));
    if (!context->surface) return nullptr;
    context->target = GlRenderTarget::create(context->surface->functions(), request.width, request.height,
                                             {color->frame, depth->frame});
    if (!context->target) return nullptr;
    context->gl_device = GlDevice::create(*context->surface, *context->target);
    if (!context->gl_device) return nullptr;
    return context;
}

bool GlContext::clear(uint32_t flags) {
    // The frame has no stencil buffer.
    if ((flags & clear_stencil) != 0 || !surface->make_current()) return false;
    GLbitfield buffers = 0;
    if ((flags & clear_target) != 0) buffers |= GL_COLOR_BUFFER_BIT;
    if ((flags & clear_zbuffer) != 0) buffers |= GL_DEPTH_BUFFER_BIT;
    target->clear(buffers);
    surface->state().forget();
    return true;
}

bool GlContext::update_frame(uint32_t) {
    if (!surface->make_current()) return false;
    target->show_in(surface->window_framebuffer(), surface->window_pixels());
    surface->state().forget();
    surface->swap_buffers();
    return true;
}

bool GlContext::restore_surfaces() { return surface->valid(); }

QImage GlContext::read_frame() {
    if (!surface->make_current()) return {};
    surface->state().forget();
    return target->read_color();
}

std::vector<float> GlContext::read_depth() {
    if (!surface->make_current()) return {};
    surface->state().forget();
    return target->read_depth();
}

QImage GlContext::read_window() {
    if (!surface->make_current()) return {};
    surface->state().forget();
    target->show_in(surface->window_framebuffer(), surface->window_pixels());
    return target->read_window(surface->window_framebuffer(), surface->window_pixels());
}
