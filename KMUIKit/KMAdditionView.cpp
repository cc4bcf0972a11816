/*
 * Extends the action row with a price label: init adds it on top of the row's parts, and
 * layoutSubviews places it at the title's right edge after the base layout has run.
 */
#include "KMUIKit/KMAdditionView.h"

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

std::shared_ptr<KMAdditionView> KMAdditionView::create(const ui::Rect& frame) {
    return ui::make<KMAdditionView>(frame);
}

void KMAdditionView::init() {
    KMActionView::init();
    priceLabel = ui::make<ui::Label>();
    priceLabel->font = KMKit::normalFontWithSize(15);
    priceLabel->setBackgroundColor(ui::Color::whiteColor());
    priceLabel->textColor = KMKit::mainTextColor();
    // contentLabel() still holds the label created by the base init here, so the cast does not
    // give nullptr.
    contentLabel()->textColor = KMKit::mainTextColor();
    addSubview(priceLabel);
}

void KMAdditionView::setBackgroundColor(const ui::Color& color) {
    KMActionView::setBackgroundColor(color);
    if (priceLabel) priceLabel->setBackgroundColor(color);
}

void KMAdditionView::layoutSubviews() {
    KMActionView::layoutSubviews();
    if (!priceLabel) return;
    priceLabel->sizeToFit();
    const double x = mainLabel ? mainLabel->frame().maxX() : 0;
    // The height follows the value slot's laid-out frame, or the price's own fitted height when
    // the slot is null.
    const double height = contentView() ? contentView()->frame().height() : priceLabel->frame().height();
    priceLabel->setFrame({x, 0, priceLabel->frame().width(), height});
}
