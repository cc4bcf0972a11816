/*
 * Returns the window's last, topmost subview after removing every animation on that view's own
 * subviews.
 */
#include "KMUIKit/KMOverlayHost.h"

namespace KMOverlayHost {

std::shared_ptr<ui::View> settledTopView(ui::Window& window) {
    const auto views = window.subviews();
    if (views.empty()) return nullptr;
    const auto host = views.back();
    for (const auto& view : host->subviews()) view->layer.removeAllAnimations();
    return host;
}

}  // namespace KMOverlayHost
