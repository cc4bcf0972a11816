/*
 * Builds the pin's callout bubble from two stretchable pictures. init creates and adds both halves
 * once, and layoutSubviews splits the current bounds between them on every layout.
 */
#include "ordering/CustomCalloutView.h"

#include <cmath>

#include "platform/ui/Make.h"

namespace {

// If the picture is missing, the half has no image instead of failing. The caps keep the picture's
// edges from stretching when the half is resized.
std::shared_ptr<ui::ImageView> halfOfTheBubble(const char* imageName, const ui::EdgeInsets& caps) {
    auto view = ui::make<ui::ImageView>();
    if (auto picture = ui::Image::named(imageName)) view->image = picture->stretchable(caps);
    return view;
}

}  // namespace

std::shared_ptr<CustomCalloutView> CustomCalloutView::create(const ui::Rect& frame) {
    return ui::make<CustomCalloutView>(frame);
}

void CustomCalloutView::init() {
    setBackgroundColor(ui::Color::clearColor());
    leftBgImageView = halfOfTheBubble("BubbleLeftBg", {8, 11, 15, 11});
    rightBgImageView = halfOfTheBubble("BubbleRightBg", {8, 11, 15, 8});
    addSubview(leftBgImageView);
    addSubview(rightBgImageView);
}

void CustomCalloutView::layoutSubviews() {
    // Each half gets the floor of half the width. For a width of 101, both halves are 50 wide and
    // the right-most point stays uncovered.
    const double w = std::floor(bounds().width() / 2);
    const double h = std::floor(bounds().height());
    leftBgImageView->setFrame({0, 0, w, h});
    rightBgImageView->setFrame({w, 0, w, h});
}
