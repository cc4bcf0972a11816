/*
 * Builds a brand row. init creates its subviews once and turns off the selection highlight, and
 * layoutSubviews puts them back at fixed positions each time.
 */
#include "account/KMSelectCarViewCell.h"

#include "KMUIKit/UIColorKMKit.h"

std::shared_ptr<KMSelectCarViewCell> KMSelectCarViewCell::create() { return ui::make<KMSelectCarViewCell>(); }

void KMSelectCarViewCell::init() {
    ui::TableViewCell::init();
    nameLabel = ui::make<ui::Label>();
    nameLabel->textColor = KMKit::colorWithHexString("#666666FF");
    logoImageView = ui::make<ui::ImageView>();
    logoImageView->contentMode = ui::ContentMode::ScaleAspectFit;
    underLine = ui::make<ui::View>();
    underLine->setBackgroundColor(KMKit::tableSeparateColor());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    contentView()->addSubview(logoImageView);
    contentView()->addSubview(nameLabel);
    contentView()->addSubview(underLine);
}

void KMSelectCarViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The positions assume the 40-high brand row: the 30 logo at y 5 and the 15 name at y 12.5 are
    // both centred, and the line starts at y 39.
    logoImageView->setFrame({18, 5, 30, 30});
    nameLabel->setFrame({54, 12.5, 200, 15});
    underLine->setFrame({0, 39, bounds().width(), 0.5});
}
