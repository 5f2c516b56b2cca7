/*
 * Reports ready when the running application is a QGuiApplication, and passes each context request
 * on to GlContext.
 */
#include "platform/gfx/gl_graphics_system.h"

#include "platform/gfx/gl_context.h"

#include <QGuiApplication>

bool GlGraphicsSystem::initialize() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::unique_ptr<GraphicsContext> GlGraphicsSystem::create_context(const ContextRequest& request) {
    return GlContext::create(request);
}
