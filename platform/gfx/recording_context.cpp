/*
 * Logs each request with its flags before answering, so a clear that is refused still appears in
 * the log.
 */
#include "platform/gfx/recording_context.h"

RecordingContext::RecordingContext(uint32_t width, uint32_t height, DeviceType device_type)
    : recorder(width, height, device_type) {}

bool RecordingContext::clear(uint32_t flags) {
    log.push_back({Operation::clear, flags});
    // Its frames have colour and depth, no stencil.
    return (flags & clear_stencil) == 0;
}

bool RecordingContext::update_frame(uint32_t flags) {
    log.push_back({Operation::update_frame, flags});
    return true;
}

bool RecordingContext::restore_surfaces() {
    // This operation takes no flags, so a zero fills the field.
    log.push_back({Operation::restore_surfaces, 0});
    return true;
}
