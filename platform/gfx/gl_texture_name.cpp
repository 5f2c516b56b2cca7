#include "platform/gfx/gl_texture_name.h"

#include "platform/gfx/gl_surface.h"

#include <QOpenGLFunctions_3_3_Core>

GlTextureName::GlTextureName(const std::shared_ptr<GlSurface>& surface) : owner(surface) {
    surface->functions().glGenTextures(1, &name);
}

GlTextureName::~GlTextureName() {
    const std::shared_ptr<GlSurface> surface = owner.lock();
    // A context that cannot be made current any more (its window is gone) keeps the name until
    // the context itself goes, and every name with it.
    if (!surface || !surface->make_current()) return;
    surface->functions().glDeleteTextures(1, &name);
    // A bound texture that is deleted leaves its unit without one.
    surface->state().forget();
}

bool GlTextureName::made_in(const GlSurface& surface) const {
    const std::shared_ptr<GlSurface> made = owner.lock();
    return made.get() == &surface;
}
