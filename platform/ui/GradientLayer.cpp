#include "platform/ui/GradientLayer.h"

namespace ui {

std::shared_ptr<GradientLayer> GradientLayer::horizontal(const Rect& bounds, Point position, std::vector<Color> colors,
                                                         std::vector<double> locations) {
    auto layer = std::make_shared<GradientLayer>();
    layer->bounds = bounds;
    layer->position = position;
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
        if (locations.size() == n) return locations[i];
        return n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (fraction <= stop(0)) return colors.front().alpha;
    for (std::size_t i = 1; i < n; ++i) {
        if (fraction > stop(i)) continue;
        const double from = stop(i - 1);
        const double to = stop(i);
        if (to <= from) return colors[i].alpha;
        const double t = (fraction - from) / (to - from);
        return colors[i - 1].alpha + (colors[i].alpha - colors[i - 1].alpha) * t;
    }
    return colors.back().alpha;
}

}  // namespace ui
