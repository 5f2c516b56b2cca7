#pragma once

#include "platform/gfx/graphics_system.h"

// Contexts over OpenGL 3.3 core in Qt windows; they need the program's Qt GUI application.
class GlGraphicsSystem : public GraphicsSystem {
public:
    bool initialize() override;
    // Qt's OpenGL support holds nothing of its own to give back.
    void uninitialize() override {}
    std::unique_ptr<GraphicsContext> create_context(const ContextRequest& request) override;
};
