/*
 * Builds a white row with a grey caption on the left, a wrapping dark value to its right and a
 * one-point line along its bottom edge. init creates and styles the three subviews, and
 * layoutSubviews places them from the floored bounds.
 */
#include "orders/KMItemView.h"

#include <cmath>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

void KMItemView::init() {
    ui::View::init();
    setBackgroundColor(ui::Color::whiteColor());
    titleLabel = ui::make<ui::Label>();
    titleLabel->textAlignment = ui::TextAlignment::Left;
    titleLabel->textColor = KMKit::colorWithHexString("#666666FF");
    titleLabel->font = KMKit::normalFontWithSize(15);
    titleLabel->setBackgroundColor(ui::Color::whiteColor());
    addSubview(titleLabel);
    mainLabel = ui::make<ui::Label>();
    // Zero lines lets the value wrap onto as many lines as its frame height holds.
    mainLabel->numberOfLines = 0;
    mainLabel->textColor = KMKit::colorWithHexString("#222222FF");
    mainLabel->font = KMKit::normalFontWithSize(15);
    addSubview(mainLabel);
    colorLine = ui::make<ui::View>();
    colorLine->setBackgroundColor(KMKit::tableBgColor());
    addSubview(colorLine);
    layoutSubviews();
}

void KMItemView::layoutSubviews() {
    const double width = std::floor(bounds().width());
    const double height = std::floor(bounds().height());
    // Both labels keep 5 points above and below. For bounds 320×50 the value gets {100, 5, 200,
    // 40} and the line sits at y 49.
    titleLabel->setFrame({15, 5, 100, height - 10});
    mainLabel->setFrame({100, 5, width - 120, height - 10});
    colorLine->setFrame({0, height - 1, width, 1});
}
