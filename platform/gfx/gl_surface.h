#pragma once

#include <QOpenGLContext>
#include <QPointer>
#include <QSize>
#include <QSurfaceFormat>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/gl_state_cache.h"

class QOpenGLFunctions_3_3_Core;

// An OpenGL 3.3 core context on one window: made current before each piece of drawing and
// swapped when a frame is shown, all on the caller's thread. Shared so that its textures can
// hold it weakly and see whether it is still there.
class GlSurface : public std::enable_shared_from_this<GlSurface> {
public:
    // Null when the window cannot carry such a context (the reason goes to the debug output).
    static std::shared_ptr<GlSurface> create(QWindow& window, const QSurfaceFormat& format);

    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    // False when the window is gone or the context cannot be made current on it.
    bool make_current();
    QOpenGLFunctions_3_3_Core& functions() { return *gl; }
    // What the device's draws last set in this context.
    GlStateCache& state() { return *cache; }
    // Drops the errors earlier calls left, so that they are not taken for the next calls'.
    void clear_errors();
    GLuint window_framebuffer() const { return context.defaultFramebufferObject(); }
    QSize window_pixels() const;
    // Shows the back buffer; a window that is not on the screen has nothing to show it in.
    void swap_buffers();
    const std::string& renderer() const { return renderer_name; }
    bool has_extension(const char* name) const { return context.hasExtension(name); }
    // False once the context is lost (a reset of the graphics hardware).
    bool valid() const { return context.isValid(); }

private:
    explicit GlSurface(QWindow& target) : window(&target) {}

    // Declared first so that it goes last: every OpenGL object of this context goes with it.
    QOpenGLContext context;
    QPointer<QWindow> window;
    QOpenGLFunctions_3_3_Core* gl = nullptr;
    std::optional<GlStateCache> cache;
    std::string renderer_name;
};
