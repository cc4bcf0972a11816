/*
 * Extends the radio row: init() hides the detail text and adds a right-aligned button.
 * layoutSubviews() lets the base place the detail label first, then gives the button that label's
 * height and vertical position.
 */
#include "KMUIKit/SheetViewItem2.h"

#include <cmath>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

std::shared_ptr<SheetViewItem2> SheetViewItem2::create() { return ui::make<SheetViewItem2>(); }

void SheetViewItem2::init() {
    SheetViewItem::init();
    detailLabel->hidden = true;
    subButton = ui::make<ui::Button>();
    subButton->setTitleFont(KMKit::normalFontWithSize(16));
    subButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    addSubview(subButton);
}

void SheetViewItem2::setSubButtonTitle(const std::string& title) {
    ui::TextAttributes attributes;
    attributes.color = KMKit::greenTextColor();
    attributes.underline = ui::UnderlineStyle::Single;
    subButton->setAttributedTitle(ui::AttributedString(title, attributes));
}

void SheetViewItem2::layoutSubviews() {
    SheetViewItem::layoutSubviews();
    const double width = std::trunc(bounds().width());
    // An 80-point button ending 20 points short of the right edge: on a 320-point row it runs from
    // 220 to 300.
    subButton->setFrame({width - 100, detailLabel->frame().y(), 80, detailLabel->frame().height()});
}
