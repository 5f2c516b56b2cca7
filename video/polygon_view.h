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
    // whole pixels, and a negative width or height to none.
    void set_rect(float x, float y, float width, float height, float min_z, float max_z, float inset);
    void reset_view();
    // Each negative factor mirrors one axis.
    void scale_view(float sx, float sy, float sz);
    // Nothing can be drawn through a view whose rectangle less the inset has no area, or whose
    // matrices are not finite (a field of view of 0 has no projection).
    bool is_empty() const;
    // Viewport less the inset, transforms and cull direction on the display's device. False, with
    // nothing set, for an empty view and for one whose viewport the device refuses (one reaching
    // past the screen): nothing may then be drawn until another view is applied, or it would land
    // in the last view's viewport.
    bool apply() const;
    // Fills the whole viewport with black at its far depth, then applies the view. False, with
    // nothing filled, as `apply`.
    bool clear() const;

    DisplayContext* display = nullptr;
    Matrix projection;
    Matrix view;
    Viewport viewport;
    int inset = 0;
    bool mirrored = false;
};
