/*
 * Path builders and a colour setter shared by the painters; each path function first discards the
 * current path. The rounded rectangle and the ellipse leave an empty path for an empty rectangle.
 */
#include "platform/ui/render/Shapes.h"

#include <algorithm>
#include <cairo.h>
#include <numbers>

namespace ui::render {

void rectPath(cairo_t* cr, const Rect& rect) {
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
}

void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    if (rect.isEmpty()) return cairo_new_path(cr);
    // A 40x20 rectangle asked for radius 15 gets 10; a negative radius becomes 0.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) return rectPath(cr, rect);
    constexpr double quarter = std::numbers::pi / 2;
    cairo_new_path(cr);
    // The corners run clockwise from the top right. cairo_arc joins each arc to the previous arc's
    // end with a line, and those lines form the straight sides.
    cairo_arc(cr, rect.maxX() - r, rect.minY() + r, r, -quarter, 0);
    cairo_arc(cr, rect.maxX() - r, rect.maxY() - r, r, 0, quarter);
    cairo_arc(cr, rect.minX() + r, rect.maxY() - r, r, quarter, 2 * quarter);
    cairo_arc(cr, rect.minX() + r, rect.minY() + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const Rect& rect) {
    cairo_new_path(cr);
    if (rect.isEmpty()) return;
    // The unit circle is drawn under a scale and the transform restored afterwards. cairo keeps
    // the path's shape, and a later stroke is not stretched by the scale.
    cairo_save(cr);
    cairo_translate(cr, rect.midX(), rect.midY());
    cairo_scale(cr, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

}  // namespace ui::render
