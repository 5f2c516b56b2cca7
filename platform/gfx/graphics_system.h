#pragma once

#include "platform/gfx/context_request.h"

#include <memory>

class GraphicsContext;

// The library that makes rendering contexts, standing where the display had D3DX.
class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;

    virtual bool initialize() = 0;
    virtual void uninitialize() = 0;
    // Null when no context can be made as asked (the reason goes to the debug output).
    virtual std::unique_ptr<GraphicsContext> create_context(const ContextRequest& request) = 0;
};
