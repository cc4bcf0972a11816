/*
 * Zooms the photo from 1 to 3 and handles double taps itself: touchesEnded passes the tap point to
 * zoomOn, which zooms to a rectangle 1/2.5 of the frame's size around it or, when already zoomed,
 * hands the reset to the KMImageViewerViewController owning the view. zoomRectWithCenter builds
 * that rectangle one axis at a time through zoomOrigin.
 */
#include "KMUIKit/KMImageScrollView.h"

#include <algorithm>

#include "KMUIKit/KMImageViewerViewController.h"

namespace {

// One axis of the zoom rectangle: the tap at `c` in a frame of length `length` whose origin
// lies `origin` from the superview's edge. Taps in the bands beside the photo move the
// rectangle towards the photo.
double zoomOrigin(double c, double length, double origin, double side) {
    // Example: frame width 320 at origin 0, tap at x 200 gives side 128 and at = 136; origin 0
    // skips the band correction.
    double at = std::max(c - side / 2, 0.0);
    // Bands exist only when the frame is inset in its superview (origin > 0); a tap before origin
    // or past length - origin lies in one.
    if (origin > 0 && (c < origin || c > length - origin)) {
        at = c < length / 2 ? at + origin / KMImageScrollView::kDoubleTapZoom
                            : at - (side + origin / KMImageScrollView::kDoubleTapZoom);
    }
    return at;
}

}  // namespace

std::shared_ptr<KMImageScrollView> KMImageScrollView::create(const ui::Rect& frame) {
    return ui::make<KMImageScrollView>(frame);
}

void KMImageScrollView::init() {
    ui::ScrollView::init();
    using ui::Autoresizing;
    scrollEnabled = true;
    pagingEnabled = false;
    setClipsToBounds(false);
    maximumZoomScale = 3.0;
    minimumZoomScale = 1.0;
    showsVerticalScrollIndicator = false;
    showsHorizontalScrollIndicator = false;
    alwaysBounceVertical = false;
    alwaysBounceHorizontal = false;
    bouncesZoom = true;
    bounces = true;
    scrollsToTop = false;
    setBackgroundColor(ui::Color::blackColor());
    autoresizingMask = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin |
                       Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin;
    decelerationRate = kDecelerationRateFast;
}

void KMImageScrollView::touchesEnded(const std::vector<ui::Touch>& touches) {
    if (touches.empty()) return;
    const ui::Touch& touch = touches.front();
    // Only the first touch is read; single and triple taps fall through.
    if (touch.tapCount == 2) zoomOn(touch.locationInView(this));
}

ui::Rect KMImageScrollView::zoomRectWithCenter(ui::Point center) const {
    const ui::Rect own = frame();
    const double w = own.width() / kDoubleTapZoom;
    const double h = own.height() / kDoubleTapZoom;
    return {zoomOrigin(center.x, own.width(), own.x(), w), zoomOrigin(center.y, own.height(), own.y(), h), w, h};
}

void KMImageScrollView::zoomOn(ui::Point center) {
    // A double tap while zoomed resets instead of zooming further; with no viewer as controller
    // the tap does nothing.
    if (zoomScale() > 1) {
        if (auto viewer = std::dynamic_pointer_cast<KMImageViewerViewController>(viewController())) {
            viewer->killScrollViewZoom();
        }
        return;
    }
    zoomToRect(zoomRectWithCenter(center), true);
}
