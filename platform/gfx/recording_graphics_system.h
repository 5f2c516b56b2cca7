#pragma once

#include "platform/gfx/device_caps.h"
#include "platform/gfx/graphics_system.h"

#include <vector>

class RecordingContext;

// A graphics library for tests: it makes recording contexts, keeps every request, and can be
// told to fail its initialisation or a number of context creations first.
class RecordingGraphicsSystem : public GraphicsSystem {
public:
    bool initialize() override;
    void uninitialize() override;
    std::unique_ptr<GraphicsContext> create_context(const ContextRequest& request) override;

    bool initialize_result = true;
    int failing_creations = 0;  // this many creations fail before the next one succeeds
    bool refusing_textures = false;  // the contexts made from now on have devices out of texture memory
    DeviceType device_type = DeviceType::hardware_tnl;

    int initialize_calls = 0;
    int uninitialize_calls = 0;
    std::vector<ContextRequest> requests;
    // The context made last; it lives as long as its owner keeps it.
    RecordingContext* last_context = nullptr;
};
