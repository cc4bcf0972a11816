#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

// A layer that fills its bounds with a linear gradient, stored, not drawn: colours at
// locations (0 to 1) along the line from startPoint to endPoint, both in unit coordinates of
// the bounds. As another layer's mask, its alpha is how much of that layer shows.
struct GradientLayer {
    Rect bounds;
    Point position;                   // the centre, in the masked layer's coordinates
    bool shouldRasterize = false;
    double rasterizationScale = 1;
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};
    std::vector<Color> colors;
    std::vector<double> locations;    // one per colour; empty spreads the colours evenly

    // A gradient from the left edge to the right edge of `bounds`, centred on `position`.
    static std::shared_ptr<GradientLayer> horizontal(const Rect& bounds, Point position, std::vector<Color> colors,
                                                     std::vector<double> locations);

    // The gradient's alpha at a fraction (0 to 1) of the way from start to end: linear between
    // the locations (where locations coincide, the later colour), the end colours beyond them.
    double alphaAt(double fraction) const;
};

}  // namespace ui
