#pragma once

#include "platform/gfx/matrix.h"
#include "platform/gfx/viewport.h"

class DisplayContext;

// One game window's view of the 3D scene: a viewport with its depth range, the projection and
// view matrices, and whether the view matrix mirrors the scene (which turns the winding of every
// triangle around, so the other side must be culled).
class PolygonView {
public:
    // All floats, as the display list computes them; everything but the depth range is cut to
    // whole pixels.
    void set_rect(float x, float y, float width, float height, float min_z, float max_z, float inset);
    void reset_view();
    // Each negative factor mirrors one axis.
    void scale_view(float sx, float sy, float sz);
    // Viewport less the inset, transforms and cull direction on the display's device.
    void apply() const;
    // Fills the whole viewport with black at its far depth, then applies the view.
    void clear() const;

    DisplayContext* display = nullptr;
    Matrix projection;
    Matrix view;
    Viewport viewport;
    int inset = 0;
    bool mirrored = false;
};
