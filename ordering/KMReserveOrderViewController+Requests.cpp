// The reservation page's two requests - the estimate for its car and the days, slots and
// prices for its car and service item - and what their answers change.
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMToast.h"
#include "ordering/KMReserveOrderViewController.h"

void KMReserveOrderViewController::requestOrderPreview() {
    networkFlag = kNetworkPreorder;
    showLoadingHUD();
    // The answer keeps the page alive until it has been applied.
    auto self = std::static_pointer_cast<KMReserveOrderViewController>(shared_from_this());
    KMBFRequest::reserveOrderPreorderRequestWithResult(
        [self](std::shared_ptr<net::Operation>, const KMRequestError& error,
               std::shared_ptr<KMReserveProOrderModel> answer) {
            self->hiddenLoadingHUD();
            self->applyPreorder(error, std::move(answer));
        },
        coord, orderPlaceInfo.carId);
}

void KMReserveOrderViewController::applyPreorder(const KMRequestError& error,
                                                 std::shared_ptr<KMReserveProOrderModel> answer) {
    if (error.errorCode != 0 || !answer) {
        KMToast::showHUDWithText(error.errorMessage);
        errorView->hidden = error.errorCode != -1;
        return;
    }
    errorView->hidden = true;
    orderInfo = std::move(answer);
    // Without a car nothing more: the next appearance asks again.
    if (!orderInfo->car) return;
    currentCarId = orderInfo->car->carId;
    orderPlaceInfo.carId = currentCarId;
    currentCar = orderInfo->car;

    std::shared_ptr<KMVasItem> kept;
    if (currentVasItem) {
        for (const auto& item : orderInfo->vasArray) {
            if (item && item->vasId == currentVasItem->vasId) {
                kept = currentVasItem;
                break;
            }
        }
    }
    currentVasItem = kept ? kept : (orderInfo->vasArray.empty() ? nullptr : orderInfo->vasArray.front());
    orderPlaceInfo.vaid = currentVasItem ? currentVasItem->vasId : std::nullopt;
    currentTimeItem.reset();
    defaultDiscount.reset();
    requestReserveOrderTimePrice();
}

void KMReserveOrderViewController::requestReserveOrderTimePrice() {
    networkFlag = kNetworkTimePrice;
    showLoadingHUD();
    const auto carId = orderPlaceInfo.carId;
    const auto vaid = orderPlaceInfo.vaid;
    // The answer keeps the page alive until it has been applied; an answer for a car or
    // service item the page no longer has is dropped.
    auto self = std::static_pointer_cast<KMReserveOrderViewController>(shared_from_this());
    KMBFRequest::reserveOrderTimePriceRequestWithResult(
        [self, carId, vaid](std::shared_ptr<net::Operation>, const KMRequestError& error,
                            std::shared_ptr<KMReserveOrderTimeModel> answer) {
            self->hiddenLoadingHUD();
            if (self->orderPlaceInfo.carId != carId || self->orderPlaceInfo.vaid != vaid) return;
            self->applyTimePrice(error, std::move(answer));
        },
        coord, carId, vaid, std::nullopt);
}

void KMReserveOrderViewController::applyTimePrice(const KMRequestError& error,
                                                  std::shared_ptr<KMReserveOrderTimeModel> answer) {
    if (error.errorCode != 0 || !answer) {
        KMToast::showHUDWithText(error.errorMessage);
        if (error.errorCode == -1) {
            errorView->hidden = false;
            return;
        }
        errorView->hidden = true;
        fistLoadData = false;
        showTimeMessage(error.errorMessage, true);
        return;
    }

    currentTimePriceItem = answer;
    defaultDiscount = answer->discount;
    const bool hasDefault = answer->default_time_pair != nullptr;
    if (hasDefault) currentTimeItem = answer->default_time_pair;
    if (fistLoadData) {
        fistLoadData = false;
        if (hasDefault) {
            updateView();
        } else {
            showTimeMessage(error.errorMessage, false);
        }
    } else {
        if (currentVasItem) reserveTypeView->reserveTypeView->mainLabel->setText(currentVasItem->level_desc.value_or(""));
        if (hasDefault) {
            // The slot, its price and the total show at once, so the agreement toggle never
            // enables placing something the page does not show.
            setTimeRowLocked(false);
            updateView();
        } else {
            showTimeMessage(error.errorMessage, false);
        }
    }
    errorView->hidden = true;
}
