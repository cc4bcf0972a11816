/*
 * Builds a white view holding a label that fills it and two 50-point lines at its vertical middle.
 * layoutSubviews places all three from the current bounds.
 */
#include "orders/KMComplainDividingView.h"

#include <cmath>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

void KMComplainDividingView::init() {
    ui::View::init();
    setBackgroundColor(ui::Color::whiteColor());
    titleLabel = ui::make<ui::Label>();
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->textColor = ui::Color::blackColor();
    titleLabel->font = KMKit::normalFontWithSize(12);
    titleLabel->setBackgroundColor(ui::Color::whiteColor());
    addSubview(titleLabel);
    colorLineLeft = ui::make<ui::View>();
    colorLineLeft->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(colorLineLeft);
    colorLineRight = ui::make<ui::View>();
    colorLineRight->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(colorLineRight);
    // Called here so that a frame given at construction places the children before the first
    // layout pass.
    layoutSubviews();
}

// For a 375 × 30 view, the label fills the bounds. The lines run from x = 50 to 100 and from 275
// to 325, at y = 15. They were added after the label, so they draw over its white background.
void KMComplainDividingView::layoutSubviews() {
    const auto width = static_cast<long>(std::floor(bounds().width()));
    const long middle = static_cast<long>(std::floor(bounds().height())) / 2;
    titleLabel->setFrame(bounds());
    colorLineLeft->setFrame({50, static_cast<double>(middle), 50, 1});
    colorLineRight->setFrame({static_cast<double>(width - 100), static_cast<double>(middle), 50, 1});
}
