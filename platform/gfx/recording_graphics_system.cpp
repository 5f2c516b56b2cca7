/*
 * Counts the library calls and makes recording contexts, storing each request before deciding on
 * it, so failed attempts are kept as well.
 */
#include "platform/gfx/recording_graphics_system.h"

#include "platform/gfx/recording_context.h"

bool RecordingGraphicsSystem::initialize() {
    ++initialize_calls;
    return initialize_result;
}

void RecordingGraphicsSystem::uninitialize() { ++uninitialize_calls; }

std::unique_ptr<GraphicsContext> RecordingGraphicsSystem::create_context(const ContextRequest& request) {
    requests.push_back(request);
    // With failing_creations at 2, two calls return null and the third goes on to the size check.
    // A planned failure is used up whatever the size asked for.
    if (failing_creations > 0) {
        --failing_creations;
        return nullptr;
    }
    if (request.width <= 0 || request.height <= 0) return nullptr;
    auto context = std::make_unique<RecordingContext>(static_cast<uint32_t>(request.width),
                                                      static_cast<uint32_t>(request.height), device_type);
    if (refusing_textures) context->recording_device().refuse_textures();
    last_context = context.get();
    return context;
}
