/*
 * Stacks three arrow rows at the view's truncated width. The type row is at 0, the time row at 45
 * and the discount row at 45 + 64 = 109, so the section ends at 154. The time title is limited to
 * two lines, and the discount row's title is fixed.
 */
#include "ordering/KMReserveOrderView.h"

#include <cmath>

#include "ordering/KMReserveOrderRow.h"

std::shared_ptr<KMReserveOrderView> KMReserveOrderView::create(const ui::Rect& frame) {
    return ui::make<KMReserveOrderView>(frame);
}

void KMReserveOrderView::init() {
    ui::View::init();
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
    const double width = std::trunc(bounds().width());
    using KMReserveOrderRow::Accessory;

    reserveTypeView = KMReserveOrderRow::make({0, 0, width, kTypeRowHeight}, "ReserveOrderType", Accessory::Arrow);
    addSubview(reserveTypeView);

    reserveTimeView = KMReserveOrderRow::make({0, kTypeRowHeight, width, kTimeRowHeight}, "ReserveOrderTime",
                                              Accessory::Arrow);
    reserveTimeView->mainLabel->numberOfLines = 2;
    addSubview(reserveTimeView);

    reserveDiscountView = KMReserveOrderRow::make({0, kTypeRowHeight + kTimeRowHeight, width, kDiscountRowHeight},
                                                  "ReserveOrderCoupon", Accessory::Arrow);
    reserveDiscountView->mainLabel->setText("优惠抵扣");
    // The discount row is the section's last row, so its separator is hidden.
    reserveDiscountView->separateView->hidden = true;
    addSubview(reserveDiscountView);
}
