#pragma once

#include <QGuiApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_graphics_system.h"
#include "video/display_context.h"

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
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
        window = std::make_unique<QWindow>();
        window->resize(640, 480);
        if (!context.init(480, 640, window.get(), -1, false, 32, 32, 60)) {
            std::fprintf(stderr, "no OpenGL display (run under xvfb-run)\n");
            std::exit(1);
        }
    }

    std::unique_ptr<QGuiApplication> application;
    std::unique_ptr<QWindow> window;
    GlGraphicsSystem graphics;
    DisplayContext context{graphics};
};
