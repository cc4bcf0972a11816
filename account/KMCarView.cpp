/*
 * Builds a brand tile from its entry once, at init: a centred grey name label and an aspect-fit
 * logo loaded through KMCarLogo.
 */
#include "account/KMCarView.h"

#include "KMUIKit/UIColorKMKit.h"
#include "account/KMCarLogo.h"

std::shared_ptr<KMCarView> KMCarView::create(const ui::Rect& frame, const KMCarMakerEntry& entry) {
    return ui::make<KMCarView>(frame, entry);
}

void KMCarView::init() {
    ui::View::init();
    carNameLabel = ui::make<ui::Label>();
    carNameLabel->textAlignment = ui::TextAlignment::Center;
    carNameLabel->textColor = KMKit::colorWithHexString("#666666FF");
    carNameLabel->setText(entry_.name);
    addSubview(carNameLabel);

    carLogoImageView = ui::make<ui::ImageView>();
    carLogoImageView->contentMode = ui::ContentMode::ScaleAspectFit;
    KMCarLogo::show(*carLogoImageView, entry_.logo);
    addSubview(carLogoImageView);
    userInteractionEnabled = true;
}

void KMCarView::layoutSubviews() {
    const double width = bounds().width();
    // The layout follows the tile's width: a width of 80 gives a 46 × 46 logo at (17, 10) and the
    // name at y 55.
    carLogoImageView->setFrame({17, 10, width - 34, width - 34});
    carNameLabel->setFrame({0, 55, width, 15});
}
