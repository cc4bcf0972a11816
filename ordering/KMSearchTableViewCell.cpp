/*
 * Search result row. init builds the name label, the smaller address label and the line, and adds
 * them to the content view. layoutSubviews gives the labels fixed 300-wide frames at x 15. It
 * stretches the 0.5-high line across the cell at y 49, so the line lies inside the 50-high row.
 */
#include "ordering/KMSearchTableViewCell.h"

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

std::shared_ptr<KMSearchTableViewCell> KMSearchTableViewCell::create() { return ui::make<KMSearchTableViewCell>(); }

void KMSearchTableViewCell::init() {
    ui::TableViewCell::init();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->font = KMKit::normalFontWithSize(14);
    addressLabel = ui::make<ui::Label>();
    addressLabel->font = ui::Font::system(12);
    addressLabel->textColor = KMKit::tableSeparateColor();
    view = ui::make<ui::View>();
    view->setBackgroundColor(KMKit::tableSeparateColor());
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(addressLabel);
    contentView()->addSubview(view);
}

void KMSearchTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    titleLabel->setFrame({15, 8, 300, 15});
    addressLabel->setFrame({15, 30, 300, 10});
    // 49 + 0.5 = 49.5, which keeps the line within kRowHeight of 50.
    view->setFrame({0, 49, bounds().width(), 0.5});
}
