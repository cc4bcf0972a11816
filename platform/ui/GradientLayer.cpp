/*
 * Builds horizontal gradient layers and evaluates a gradient's alpha along its line by linear
 * interpolation between colour stops.
 */
#include "platform/ui/GradientLayer.h"

namespace ui {

std::shared_ptr<GradientLayer> GradientLayer::horizontal(const Rect& bounds, Point position, std::vector<Color> colors,
                                                         std::vector<double> locations) {
    auto layer = std::make_shared<GradientLayer>();
    layer->bounds = bounds;
    layer->position = position;
    // In unit coordinates of the bounds, y 0.5 is the middle row and x runs from 0 at the left
    // edge to 1 at the right edge.
    layer->startPoint = {0, 0.5};
    layer->endPoint = {1, 0.5};
    layer->colors = std::move(colors);
    layer->locations = std::move(locations);
    return layer;
}

double GradientLayer::alphaAt(double fraction) const {
    const std::size_t n = colors.size();
    if (n == 0) return 0;
    const auto stop = [&](std::size_t i) {
        // Explicit locations are used only when there is one per colour; otherwise three colours
        // sit at 0, 0.5 and 1, and a single colour sits at 0.
        if (locations.size() == n) return locations[i];
        return n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (fraction < stop(0)) return colors.front().alpha;
    // The last stop at or before the fraction: where stops coincide, the later colour holds.
    std::size_t at = 0;
    while (at + 1 < n && stop(at + 1) <= fraction) ++at;
    // Past the last stop the last colour's alpha holds.
    if (at + 1 == n) return colors.back().alpha;
    const double from = stop(at);
    // The loop skips coinciding stops, so the divisor is never zero; with alphas 0 and 1 at stops
    // 0 and 1, a fraction of 0.25 gives 0.25.
    const double t = (fraction - from) / (stop(at + 1) - from);
    return colors[at].alpha + (colors[at + 1].alpha - colors[at].alpha) * t;
}

}  // namespace ui
