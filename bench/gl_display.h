#pragma once

#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_graphics_system.h"
#include "tests/platform/display_application.h"
#include "video/display_context.h"

// The benchmarks' one window on the X display, 640 x 480 as the main window's picture, made on
// first use; null without a display.
inline QWindow* gl_window() {
    static QWindow* const window = []() -> QWindow* {
        if (display_application() == nullptr) return nullptr;
        auto* picture = new QWindow;
        picture->resize(640, 480);
        picture->show();
        return picture;
    }();
    return window;
}

// The program's display as the main window makes it (640 x 480, 32-bit colour and depth) over
// OpenGL in a window on the X display, for benchmarks of what a frame costs the main thread.
// Run under xvfb-run where there is no display; Mesa's software renderer takes LP_NUM_THREADS.
class GlDisplay {
public:
    // The one display of the program, made on first use; the program ends when it cannot be made.
    static GlDisplay& instance() {
        static GlDisplay* const display = new GlDisplay();
        return *display;
    }

    DisplayContext& display() { return context; }
    GraphicsDevice& device() { return *context.device; }
    GlContext& gl_context() { return static_cast<GlContext&>(*context.context); }

    // Clears the frame and starts its scene.
    void begin_frame() {
        context.context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer);
        context.device->begin_scene();
    }
    // Ends the scene and shows the frame, which has the renderer draw all of it.
    void end_frame() {
        context.device->end_scene();
        context.context->update_frame(GraphicsContext::update_no_vsync);
    }

private:
    GlDisplay() {
        QWindow* const window = gl_window();
        if (window == nullptr || !context.init(480, 640, window, -1, false, 32, 32, 60)) {
            std::fprintf(stderr, "no OpenGL display (run under xvfb-run)\n");
            std::exit(1);
        }
    }

    GlGraphicsSystem graphics;
    DisplayContext context{graphics};
};
