/*
 * Builds the row's four subviews in init() and keeps the mark's highlight in step with the
 * control's pressed or selected state through stateDidChange(). layoutSubviews() works in whole
 * points: the mark fills the left 50 points, and the text starts after the mark or, when the badge
 * is shown, after the badge.
 */
#include "KMUIKit/SheetViewItem.h"

#include <cmath>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

std::shared_ptr<SheetViewItem> SheetViewItem::create() { return ui::make<SheetViewItem>(); }

void SheetViewItem::init() {
    ui::Control::init();
    setBackgroundColor(ui::Color::whiteColor());

    imageView = ui::make<ui::ImageView>();
    imageView->image = ui::Image::named("IconGRoundOff");
    imageView->highlightedImage = ui::Image::named("IconGRoundOn");
    imageView->contentMode = ui::ContentMode::Center;
    imageView->setBackgroundColor(ui::Color::whiteColor());

    badgeImageView = ui::make<ui::ImageView>();
    badgeImageView->contentMode = ui::ContentMode::Center;
    badgeImageView->setBackgroundColor(ui::Color::clearColor());

    textLabel = ui::make<ui::Label>();
    textLabel->font = KMKit::normalFontWithSize(16);
    textLabel->textColor = ui::Color::blackColor();
    textLabel->textAlignment = ui::TextAlignment::Left;
    textLabel->setBackgroundColor(ui::Color::whiteColor());

    detailLabel = ui::make<ui::Label>();
    detailLabel->font = KMKit::normalFontWithSize(16);
    detailLabel->textColor = KMKit::mainColor();
    detailLabel->textAlignment = ui::TextAlignment::Right;
    detailLabel->setBackgroundColor(ui::Color::clearColor());

    addSubview(imageView);
    addSubview(badgeImageView);
    addSubview(textLabel);
    addSubview(detailLabel);
}

void SheetViewItem::stateDidChange() {
    // Skipped while the mark does not exist yet.
    if (imageView) imageView->highlighted = isHighlighted() || isSelected();
}

void SheetViewItem::layoutSubviews() {
    const double width = std::trunc(bounds().width());
    const double height = std::trunc(bounds().height());
    imageView->setFrame({0, 0, 50, height});
    // The badge's visibility decides where the text starts: hidden, at 50; shown, the badge sits
    // at 32 and the text at 75. On a 320.6-point row, truncated to 320, the text is then 270 or
    // 245 wide.
    if (badgeImageView->hidden) {
        textLabel->setFrame({50, 0, width - 50, height});
    } else {
        badgeImageView->setFrame({32, 0, 50, height});
        textLabel->setFrame({75, 0, width - 75, height});
    }
    // The detail text spans from 75 to 15 points short of the right edge whatever the badge does;
    // its right alignment puts the text at that edge.
    detailLabel->setFrame({75, 0, width - 90, height});
}
