/*
 * Places the crop window in the middle of the view and draws the veil with its outlined, cleared
 * window over whatever lies below.
 */
#include "KMUIKit/CropImageMaskView.h"

namespace {
constexpr double kVeilAlpha = 0.6;
constexpr double kOutlineWidth = 2;
}  // namespace

void CropImageMaskView::setCropSize(ui::Size size) {
    const ui::Rect own = bounds();
    // For example, a 320 by 480 view with a 320 by 160 window gives the rect (0, 160, 320, 160).
    cropRect = {(own.width() - size.width) / 2, (own.height() - size.height) / 2, size.width, size.height};
    setNeedsDisplay();
}

void CropImageMaskView::drawRect(ui::Canvas& canvas) {
    canvas.setFillColor(ui::Color::white(0, kVeilAlpha));
    canvas.fillRect(bounds());
    canvas.setStrokeColor(ui::Color::blackColor());
    canvas.setLineWidth(kOutlineWidth);
    canvas.strokeRect(cropRect);
    canvas.clearRect(cropRect);
}
