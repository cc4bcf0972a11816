/*
 * Stacks two rows of kRowHeight at the view's truncated width: the address row at the top and the
 * car row below it. Each row hides its value area and lets its title wrap freely. The address row
 * ignores touches and has no accessory, while the car row carries the arrow.
 */
#include "ordering/KMReserveOrderAddressCarView.h"

#include <cmath>

#include "ordering/KMReserveOrderRow.h"

std::shared_ptr<KMReserveOrderAddressCarView> KMReserveOrderAddressCarView::create(const ui::Rect& frame) {
    return ui::make<KMReserveOrderAddressCarView>(frame);
}

void KMReserveOrderAddressCarView::init() {
    ui::View::init();
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
    const double width = std::trunc(bounds().width());
    using KMReserveOrderRow::Accessory;

    reserveAddressView = KMReserveOrderRow::make({0, 0, width, kRowHeight}, "ReserveOrderAddress", Accessory::None);
    reserveAddressView->mainLabel->numberOfLines = 0;
    reserveAddressView->contentView()->hidden = true;
    reserveAddressView->userInteractionEnabled = false;
    addSubview(reserveAddressView);

    reserveCarView = KMReserveOrderRow::make({0, kRowHeight, width, kRowHeight}, "ReserveOrderCar", Accessory::Arrow);
    reserveCarView->mainLabel->numberOfLines = 0;
    reserveCarView->contentView()->hidden = true;
    // The car row is the section's lower row, so its separator line is hidden.
    reserveCarView->separateView->hidden = true;
    addSubview(reserveCarView);
}
