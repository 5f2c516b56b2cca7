#pragma once

class PolygonView;
struct WindowParameters;

// How the display lists' views are built each frame. None of these applies the view.

// A game window's view from its block: the rectangle around the view's centre, the window's
// depth slice, a perspective of its field of view, its mirroring and its rotation.
void set_up_window_view(PolygonView& view, const WindowParameters& window);
// The spare view as `window`'s, squeezed to its near depth and neither rotated nor mirrored.
void set_up_flat_copy(PolygonView& spare, const PolygonView& window);
// The spare view for 2D quads: the whole screen, orthographic, just behind the front.
void set_up_overlay_view(PolygonView& spare);
// The spare view left for the drawing after the scene: the whole screen and depth range with a
// 4:3 perspective, and `first`'s view matrix.
void set_up_closing_view(PolygonView& spare, const PolygonView& first);
