#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace ui::render {

// Paths and colours the painters share. Paths replace the current path.
void rectPath(cairo_t* cr, const Rect& rect);
// A rectangle whose corners are quarter circles; the radius is held to half the shorter side.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius);
void ellipsePath(cairo_t* cr, const Rect& rect);
void setColor(cairo_t* cr, const Color& color);

}  // namespace ui::render
