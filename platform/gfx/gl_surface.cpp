/*
 * Fits a window with a platform surface of the wanted format, then builds the context, its
 * function table and its state cache in that order, since each step needs the one before. A failed
 * step returns null and the half-built surface goes with its last pointer, so `functions` and
 * `state` can dereference their members unchecked. Drawing then relies on `make_current` having
 * succeeded.
 */
#include "platform/gfx/gl_surface.h"

#include "platform/debug_output.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

namespace {

// The window's platform surface is made for one format; a window made earlier for another (or
// for no OpenGL at all) is made again, keeping whether it was shown.
void prepare_window(QWindow& window, const QSurfaceFormat& format) {
    // Compares the format asked for, not the one granted, which may differ from it and would have
    // the window made again each time.
    const bool matches = window.surfaceType() == QSurface::OpenGLSurface && window.requestedFormat() == format;
    if (window.handle() != nullptr && matches) return;
    // Read before `destroy`, which hides the window. Surface type and format take effect only when
    // the platform window is created, hence the order below.
    const bool visible = window.isVisible();
    if (window.handle() != nullptr) window.destroy();
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(format);
    window.create();
    if (visible) window.setVisible(true);
}

}  // namespace

std::shared_ptr<GlSurface> GlSurface::create(QWindow& window, const QSurfaceFormat& format) {
    prepare_window(window, format);
    std::shared_ptr<GlSurface> surface(new GlSurface(window));
    surface->context.setFormat(format);
    if (!surface->context.create()) {
        debug_output("OpenGL context could not be created.\n");
        return nullptr;
    }
    // Creation can succeed with less than was asked for, so the granted format decides. Versions
    // compare as pairs: 3.2 fails, 4.1 passes.
    const QSurfaceFormat granted = surface->context.format();
    if (granted.version() < qMakePair(3, 3) || granted.profile() != QSurfaceFormat::CoreProfile) {
        debug_output("OpenGL 3.3 core profile is not available.\n");
        return nullptr;
    }
    if (!surface->make_current()) {
        debug_output("OpenGL context could not be made current.\n");
        return nullptr;
    }
    surface->gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&surface->context);
    if (surface->gl == nullptr || !surface->gl->initializeOpenGLFunctions()) {
        debug_output("OpenGL 3.3 core functions are not available.\n");
        return nullptr;
    }
    surface->cache.emplace(*surface->gl);
    const auto* name = reinterpret_cast<const char*>(surface->gl->glGetString(GL_RENDERER));
    surface->renderer_name = name != nullptr ? name : "";
    return surface;
}

bool GlSurface::make_current() {
    if (window.isNull() || window->handle() == nullptr) return false;
    // Skips a needless switch when this context is already current on this same window.
    if (QOpenGLContext::currentContext() == &context && context.surface() == window.data()) return true;
    return context.makeCurrent(window.data());
}

// OpenGL may hold several error flags and hands back one per call, so it is asked until none is
// left. The context must be current.
void GlSurface::clear_errors() {
    while (gl->glGetError() != GL_NO_ERROR) {
    }
}

QSize GlSurface::window_pixels() const {
    // A default `QSize` is -1 by -1, which is not valid. Otherwise logical size becomes device
    // pixels: 800 by 600 at a ratio of 1.5 gives 1200 by 900.
    if (window.isNull()) return {};
    return window->size() * window->devicePixelRatio();
}

void GlSurface::swap_buffers() {
    if (!window.isNull() && window->isExposed()) context.swapBuffers(window.data());
}
