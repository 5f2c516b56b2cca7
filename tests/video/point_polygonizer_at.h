#pragma once

#include "video/display_context.h"
#include "video/polygonizer.h"

// Has the polygonizer, its core and its views draw through `display`, as `Polygonizer::init`
// does, without loading the core.
inline void point_polygonizer_at(Polygonizer& polygonizer, DisplayContext& display) {
    polygonizer.display = &display;
    polygonizer.core.display = &display;
    for (PolygonView& view : polygonizer.views) view.display = &display;
}
