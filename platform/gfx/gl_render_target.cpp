/*
 * Builds a framebuffer with a colour and a depth renderbuffer, clears it, copies its colour scaled
 * into a window's framebuffer, and reads pixels back with the top row first. It calls OpenGL
 * directly and leaves bindings, masks and the scissor test changed, so a caller that keeps a state
 * cache must make it forget them. The context must be current for each of these calls.
 */
#include "platform/gfx/gl_render_target.h"

#include "platform/debug_output.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>
#include <cstring>

namespace {

// Rows come from OpenGL bottom up.
QImage flipped_rows(QImage image) { return image.mirrored(false, true); }

}  // namespace

std::unique_ptr<GlRenderTarget> GlRenderTarget::create(QOpenGLFunctions_3_3_Core& gl, int width, int height,
                                                       Formats formats) {
    GLint largest = 0;
    gl.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Checked before any name is generated, so a refused size leaves nothing behind in the
    // context.
    if (width <= 0 || height <= 0 || width > largest || height > largest) {
        debug_output("OpenGL frame size is not supported.\n");
        return nullptr;
    }
    std::unique_ptr<GlRenderTarget> target(new GlRenderTarget(gl, width, height));
    gl.glGenFramebuffers(1, &target->framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    gl.glGenRenderbuffers(1, &target->color_buffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, target->color_buffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, formats.color, width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->color_buffer);
    gl.glGenRenderbuffers(1, &target->depth_buffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, target->depth_buffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, formats.depth, width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth_buffer);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Storage that could not be allocated shows up as an error, an unsupported combination of
    // formats as an incomplete framebuffer, so both are checked.
    if (gl.glGetError() != GL_NO_ERROR || !complete) {
        debug_output("OpenGL frame formats are not supported.\n");
        return nullptr;
    }
    return target;
}

void GlRenderTarget::bind() { gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

void GlRenderTarget::clear(GLbitfield buffers) {
    bind();
    // glClear obeys the scissor test and the write masks, which the last draw may have left
    // narrowed to a viewport or with depth writes off.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // 1.0 is the far end of the depth range, so under a less-than test whatever is drawn nearer
    // passes.
    gl.glClearDepth(1.0);
    gl.glClear(buffers);
}

void GlRenderTarget::show_in(GLuint window_framebuffer, QSize window_pixels) {
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window_framebuffer);
    // The scissor would cut both the clear and the blit below.
    gl.glDisable(GL_SCISSOR_TEST);
    // The largest picture of the frame's shape that fits, centred.
    const int shown_width = std::min(window_pixels.width(), window_pixels.height() * frame_width / frame_height);
    // A 640x480 frame in a 1920x1080 window: the width is min(1920, 1080 * 640 / 480) = 1440 and
    // the height min(1080, 1920 * 480 / 640) = 1080, which leaves bars of 240 pixels left and
    // right.
    const int shown_height = std::min(window_pixels.height(), window_pixels.width() * frame_height / frame_width);
    const bool whole_window = QSize(shown_width, shown_height) == window_pixels;
    // The blit writes only its own rectangle, so the bars must be cleared first or they would show
    // old back buffer contents.
    if (!whole_window) {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    const int left = (window_pixels.width() - shown_width) / 2;
    const int bottom = (window_pixels.height() - shown_height) / 2;
    const bool scaled = shown_width != frame_width || shown_height != frame_height;
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Both framebuffers count rows from the bottom, so nothing is flipped here. At equal sizes the
    // nearest filter copies pixels exactly.
    gl.glBlitFramebuffer(0, 0, frame_width, frame_height, left, bottom, left + shown_width, bottom + shown_height,
                         GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
}

QImage GlRenderTarget::read_color() {
    bind();
    QImage image(frame_width, frame_height, QImage::Format_RGBA8888);
    // Four-byte pixels make each row a multiple of 4 bytes, so OpenGL's rows match the image's
    // 32-bit aligned scan lines without padding.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, frame_width, frame_height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    return flipped_rows(std::move(image));
}

std::vector<float> GlRenderTarget::read_depth() {
    bind();
    const auto columns = static_cast<std::size_t>(frame_width);
    std::vector<float> bottom_up(columns * static_cast<std::size_t>(frame_height));
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, frame_width, frame_height, GL_DEPTH_COMPONENT, GL_FLOAT, bottom_up.data());
    std::vector<float> top_down(bottom_up.size());
    for (std::size_t row = 0; row < static_cast<std::size_t>(frame_height); ++row) {
        // With 3 rows of 4 columns, row 0 copies from index (3 - 1 - 0) * 4 = 8, the last row
        // OpenGL returned, and row 2 from index 0.
        const std::size_t source = (static_cast<std::size_t>(frame_height) - 1 - row) * columns;
        std::memcpy(&top_down[row * columns], &bottom_up[source], columns * sizeof(float));
    }
    return top_down;
}

QImage GlRenderTarget::read_window(GLuint window_framebuffer, QSize window_pixels) {
    QImage image(window_pixels, QImage::Format_RGBA8888);
    // An empty window size gives a null image, which has no memory for glReadPixels to fill.
    if (image.isNull()) return image;
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, window_framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, window_pixels.width(), window_pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    return flipped_rows(std::move(image));
}
