#pragma once

#include <QImage>
#include <QSize>
#include <qopengl.h>

#include <memory>
#include <vector>

class QOpenGLFunctions_3_3_Core;

// The off-screen frame everything is drawn into, shown scaled in the window. OpenGL keeps its
// rows bottom up; the reads here turn them top down, as the frame is addressed.
class GlRenderTarget {
public:
    struct Formats {
        GLenum color;
        GLenum depth;
    };

    // Null when the driver cannot draw into these formats at this size (the context is current).
    static std::unique_ptr<GlRenderTarget> create(QOpenGLFunctions_3_3_Core& gl, int width, int height,
                                                  Formats formats);

    int width() const { return frame_width; }
    int height() const { return frame_height; }
    void bind();
    GLuint framebuffer_name() const { return framebuffer; }
    // The whole frame, whatever the scissor and write masks are.
    void clear(GLbitfield buffers);
    // Scaled into the window's framebuffer with the frame's proportions, black around it.
    void show_in(GLuint window_framebuffer, QSize window_pixels);

    QImage read_color();
    // Row by row from the top, one value 0..1 per pixel.
    std::vector<float> read_depth();
    // What `show_in` left in the window's back buffer.
    QImage read_window(GLuint window_framebuffer, QSize window_pixels);

private:
    GlRenderTarget(QOpenGLFunctions_3_3_Core& functions, int width, int height)
        : gl(functions), frame_width(width), frame_height(height) {}

    // The objects belong to the one context and are freed with it.
    QOpenGLFunctions_3_3_Core& gl;
    int frame_width;
    int frame_height;
    GLuint framebuffer = 0;
    GLuint color_buffer = 0;
    GLuint depth_buffer = 0;
};
