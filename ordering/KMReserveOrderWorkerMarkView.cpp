/*
 * Builds the lower section as three rows stacked at y 0, 45 and 90, each kRowHeight high and as
 * wide as the view's bounds when init runs, so the frame must be set before init and at least 3 ×
 * 45 = 135 high to show all three. Each row's own content view is hidden. The agreement row also
 * loses its background and separator, and its title becomes attributed text.
 */
#include "ordering/KMReserveOrderWorkerMarkView.h"

#include <cmath>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "ordering/KMReserveOrderRow.h"

std::shared_ptr<KMReserveOrderWorkerMarkView> KMReserveOrderWorkerMarkView::create(const ui::Rect& frame) {
    return ui::make<KMReserveOrderWorkerMarkView>(frame);
}

void KMReserveOrderWorkerMarkView::init() {
    ui::View::init();
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
    // Truncated so that every row gets a whole-point width; for example, bounds of 375.6 give rows
    // 375 wide.
    const double width = std::trunc(bounds().width());
    using KMReserveOrderRow::Accessory;

    // The inputs take the whole row beside the picture.
    reserveWorkerView = KMReserveOrderRow::make({0, 0, width, kRowHeight}, "ReserveOrderRecommend", Accessory::None);
    reserveWorkerView->contentView()->hidden = true;
    addSubview(reserveWorkerView);

    reserveMarkView = KMReserveOrderRow::make({0, kRowHeight, width, kRowHeight}, "ReserveOrderMark", Accessory::None);
    reserveMarkView->contentView()->hidden = true;
    addSubview(reserveMarkView);

    // Third slot, at y 2 × 45 = 90, directly under the remark row.
    reserveAgreementView =
        KMReserveOrderRow::make({0, 2 * kRowHeight, width, kRowHeight}, "IconGRoundOn", Accessory::None);
    reserveAgreementView->setBackgroundColor(ui::Color::clearColor());
    reserveAgreementView->separateView->hidden = true;
    reserveAgreementView->contentView()->hidden = true;
    ui::TextAttributes link;
    link.color = KMKit::greenTextColor();
    link.underline = ui::UnderlineStyle::Single;
    link.font = KMKit::normalFontWithSize(14);
    // The attributes apply to the whole title: green, single underline, application font at 14.
    reserveAgreementView->mainLabel->setAttributedText(ui::AttributedString(kAgreementText, link));
    reserveAgreementView->setSelected(true);
    addSubview(reserveAgreementView);
}
