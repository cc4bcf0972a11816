// Placing the reservation ("提交订单") and what the place call's refusals change on the page;
// the offer line's command.

#include "KMKit/KMOrderAddModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/KMOfferCommand.h"
#include "ordering/KMReserveOrderViewController.h"
#include "payment/KMPlacedOrderPayment.h"

// Ends editing first so the text fields hold their final text before it is read. It returns at
// once when checkLoginState reports true.
void KMReserveOrderViewController::onPayAction() {
    view()->endEditing(true);
    if (checkLoginState()) return;

    orderPlaceInfo.vaid = currentVasItem ? currentVasItem->vasId : std::nullopt;
    // A missing slot or missing slot times are sent as 0 rather than left out.
    const auto numberOr0 = [](const std::optional<KMNumber>& number) { return number.value_or(KMNumber(std::int64_t{0})); };
    orderPlaceInfo.starttime = numberOr0(currentTimeItem ? currentTimeItem->start_time : std::nullopt);
    orderPlaceInfo.endtime = numberOr0(currentTimeItem ? currentTimeItem->end_time : std::nullopt);
    orderPlaceInfo.discountid = defaultDiscount ? defaultDiscount->discountId : std::nullopt;
    orderPlaceInfo.order_lat = coord.latitude;
    orderPlaceInfo.order_lon = coord.longitude;
    orderPlaceInfo.address = addressString;
    // The text fields are held weakly; a field that no longer exists sends no comment or referral
    // code.
    const auto comment = commentTextField.lock();
    orderPlaceInfo.comment = comment ? std::optional<std::string>(comment->text()) : std::nullopt;
    const auto worker = workerTextField.lock();
    orderPlaceInfo.referral_code = worker ? std::optional<std::string>(worker->text()) : std::nullopt;

    showLoadingHUD();
    // Held weakly: a page that is gone still shows a refusal, and nothing else happens.
    std::weak_ptr<KMReserveOrderViewController> weak = KMKit::weakSelf(this);
    KMBFRequest::reserveOrderPlaceRequestWithResult(
        [weak](std::shared_ptr<net::Operation>, const KMRequestError& error, std::shared_ptr<KMOrderAddModel> answer) {
            const auto self = weak.lock();
            if (!self) {
                if (error.errorCode != 0) KMToast::showHUDWithText(error.errorMessage);
                return;
            }
            self->hiddenLoadingHUD();
            self->applyPlaceAnswer(error, answer);
        },
        orderPlaceInfo);
}

// Success needs both error code 0 and an answer, and pushes the payment screen. Every other
// outcome shows the message first. Code kSlotTakenCode clears the slot and discount and locks the
// time row. Code -1 changes nothing. Any other refusal that carries new slots replaces
// currentTimePriceItem.
void KMReserveOrderViewController::applyPlaceAnswer(const KMRequestError& error,
                                                    const std::shared_ptr<KMOrderAddModel>& answer) {
    if (error.errorCode == 0 && answer) {
        pushScreen(KMPlacedOrderPayment::nextScreen(*answer));
        return;
    }

    KMToast::showHUDWithText(error.errorMessage);
    // The taken slot cannot stay selected, so the slot and discount are cleared, the page
    // refreshed, and the message shown in a locked time row.
    if (error.errorCode == kSlotTakenCode) {
        dropSlotAndDiscount();
        updateView();
        showTimeMessage(error.errorMessage, true);
        return;
    }
    // A transport failure keeps everything: the same form can be sent again.
    if (error.errorCode == -1) return;
    // A refusal with no new slots, or an empty slot list, leaves the page as it was after the
    // toast.
    const auto fresh = answer ? answer->time_ret : nullptr;
    if (!fresh || fresh->time_pairs.empty()) return;
    currentTimePriceItem = fresh;
    // With a default slot the picker's preselection decides between the old and that slot.
    if (fresh->default_time_pair) return;
    dropSlotAndDiscount();
    updateView();
    showTimeMessage(error.errorMessage, false);
}

// The discount is dropped together with the slot because the price rule works from the slot's
// price.
void KMReserveOrderViewController::dropSlotAndDiscount() {
    currentTimeItem.reset();
    defaultDiscount.reset();
}

// Without orderInfo or its price, the command gets no recommend URL but still gets the car id.
std::optional<std::string> KMReserveOrderViewController::offerCommand() const {
    const auto price = orderInfo ? orderInfo->price : nullptr;
    return KMOfferCommand(price ? price->recommend_url : std::nullopt, orderPlaceInfo.carId);
}
