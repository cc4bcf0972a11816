/*
 * Implements the rectangle operations and the affine-transform algebra declared with them: turning
 * negative sizes positive, intersection, union, rounding outward, composition, inversion,
 * transformed bounding boxes and a scale decomposition.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>

namespace ui {

Rect Rect::standardized() const {
    Rect r = *this;
    if (r.size.width < 0) {
        // For example, x 10 with width -4 becomes x 6 with width 4, which covers the same span
        // from 6 to 10.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

Rect Rect::intersection(const Rect& r) const {
    const double left = std::max(minX(), r.minX());
    const double top = std::max(minY(), r.minY());
    const double right = std::min(maxX(), r.maxX());
    const double bottom = std::min(maxY(), r.maxY());
    // Rectangles that only share an edge (right == left) count as not meeting.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Rect Rect::unionWith(const Rect& r) const {
    const double left = std::min(minX(), r.minX());
    const double top = std::min(minY(), r.minY());
    // Empty rectangles are not skipped, so an empty one at the origin stretches the union to
    // include (0, 0).
    return {left, top, std::max(maxX(), r.maxX()) - left, std::max(maxY(), r.maxY()) - top};
}

Rect Rect::integral() const {
    // For example, x 1.2 with width 2.5 (ending at 3.7) becomes x 1 with width 3.
    const double left = std::floor(minX());
    const double top = std::floor(minY());
    return {left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    // A point goes through this transform first and then through t; this transform's translation
    // passes through t's linear part before t.tx and t.ty are added.
    return {a * t.a + b * t.c,       a * t.b + b * t.d,       c * t.a + d * t.c,
            c * t.b + d * t.d,       tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    const double det = a * d - b * c;
    // A zero determinant, as with scale(0, 1), returns the transform unchanged.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because a rotation can carry any corner to an extreme.
    const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                             apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

double AffineTransform::scaleY() const {
    const double sx = scaleX();
    // With a and b both 0 the determinant is 0 too, so the length of the y column is used instead.
    if (sx == 0) return std::sqrt(c * c + d * d);
    // For example, scale(2, -3) has scaleX 2 and determinant -6, which gives -3.
    return (a * d - b * c) / sx;   // negative when the transform mirrors
}

}  // namespace ui
