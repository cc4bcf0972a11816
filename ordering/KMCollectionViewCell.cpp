/*
 * Builds a time-slot cell's picture and two labels once in init. KMReserveTimeParts supplies the
 * label style and places all three within the content view on each layout.
 */
#include "ordering/KMCollectionViewCell.h"

#include "ordering/KMReserveTimeViewItem.h"
#include "platform/ui/Make.h"

std::shared_ptr<KMCollectionViewCell> KMCollectionViewCell::create() { return ui::make<KMCollectionViewCell>(); }

void KMCollectionViewCell::init() {
    ui::CollectionViewCell::init();
    stateImageView = ui::make<ui::ImageView>();
    stateImageView->contentMode = ui::ContentMode::ScaleToFill;
    contentView()->addSubview(stateImageView);
    timeLabel = KMReserveTimeParts::makeLabel();
    contentView()->addSubview(timeLabel);
    priceLabel = KMReserveTimeParts::makeLabel();
    contentView()->addSubview(priceLabel);
}

void KMCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // Layout runs against the content view's bounds after the base class's own layout.
    KMReserveTimeParts::layout(contentView()->bounds(), *stateImageView, *timeLabel, *priceLabel);
}
