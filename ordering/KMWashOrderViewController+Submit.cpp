// Placing the wash order and the marketing offer of the page's first display.

#include <algorithm>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseItemModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/KMOfferCommand.h"
#include "ordering/KMWashOrderViewController.h"
#include "payment/KMMarketingView.h"
#include "payment/KMPlacedOrderPayment.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace {

// The same value goes to every marketing request in this file (fetch, display report, use and
// discard), so all four name one page.
constexpr std::int64_t kMarketingPage = 1;

// An answer without "data", or whose data has no text to show, holds no offer.
bool isOffer(const KMMarketingModel& offer) { return offer.display_content && !offer.display_content->empty(); }

}  // namespace

// Closing editing first keeps the keyboard from staying over the next screen. checkLoginState
// returns true after it has presented the login screen, so a guest gets no further.
void KMWashOrderViewController::onPayAction() {
    view()->endEditing(true);
    if (checkLoginState()) return;

    // Kept for the next order before anything can stop the submission.
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(kDisturbKey, orderPlaceInfo.disturb);
    defaults.synchronize();

    // Each alert carries a tag so alertView can tell them apart once a button is pressed; there
    // the missing row is painted red.
    if (!orderPlaceInfo.carId) {
        auto alert = KMAlertView::create("提示", "请选择服务车辆", KMKit::weakSelf(this), {"确定"});
        alert->tag = kNoCarAlertTag;
        alert->show();
        return;
    }
    // A negative couponPrice with no couponId means the wash payment was never settled;
    // onPaySelect sets couponPrice to 0, which lifts this block.
    if (orderPlaceInfo.couponPrice < 0 && !orderPlaceInfo.couponId) {
        auto alert = KMAlertView::create("提示", "请选择洗车服务支付方式", KMKit::weakSelf(this), {"确定"});
        alert->tag = kNoWashPayAlertTag;
        alert->show();
        return;
    }

    // The HUD shown here is hidden first thing in the answer, on success and on failure alike.
    showLoadingHUD();
    KMBFRequest::addOrderRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMWashOrderViewController& self, std::shared_ptr<net::Operation>,
                               const KMRequestError& error, std::shared_ptr<KMOrderAddModel> answer) {
                                self.hiddenLoadingHUD();
                                // On an error code or an empty answer the server's message is
                                // toasted and the form stays as it is; otherwise the payment
                                // screen built from the answer is pushed, but only when there is a
                                // navigation controller.
                                if (error.errorCode != 0 || !answer) return KMToast::showHUDWithText(error.errorMessage);
                                if (const auto navigation = self.navigationController())
                                    navigation->pushViewController(KMPlacedOrderPayment::nextScreen(*answer), true);
                            }),
        submissionOrder());
}

// Starting from a copy of orderPlaceInfo, both lists are rebuilt from the dictionaries, so nothing
// left in orderPlaceInfo's own lists is sent. Walking orderInfo->valueAddeds keeps the server's
// type order, and no value-added data is sent while orderInfo is null.
KMAddOrder KMWashOrderViewController::submissionOrder() const {
    KMAddOrder order = orderPlaceInfo;
    order.valueadds.clear();
    order.discounts.clear();
    if (orderInfo) {
        for (const auto& type : orderInfo->valueAddeds) {
            if (!type) continue;
            const std::string typeId = type->type_id.value_or("");
            const auto chosen = discountDictionary.find(typeId);
            if (chosen != discountDictionary.end()) {
                // A dictionary entry may hold something other than a discount model
                // (onCouponSelect can store an empty string); get_if skips such entries.
                const auto* discount = std::get_if<std::shared_ptr<KMDiscountModel>>(&chosen->second);
                // Each entry is "type.discount": a type "wax" holding discount "d7" gives
                // "wax.d7". A missing id leaves "wax.".
                if (discount && *discount) order.discounts.push_back(typeId + "." + (*discount)->discountId.value_or(""));
            }
            // Only a level the type still offers is sent.
            const auto level = addedValueDictionary.find(typeId);
            if (level == addedValueDictionary.end()) continue;
            // Suppose the chosen level is 3. Then "3" is sent only if some non-null item of that
            // type still has subid 3; otherwise the level is silently left out.
            const bool offered = std::any_of(type->itemArray.begin(), type->itemArray.end(), [&](const auto& item) {
                return item && item->subid == level->second;
            });
            if (offered) order.valueadds.push_back(std::to_string(level->second));
        }
    }

    // The wash payment: "0", "-1" and "-2" carry no coupon ("-1" adds its discount); none is a
    // coupon just chosen, which is the one held.
    const auto& state = orderPlaceInfo.couponId;
    // With no state set, the held default coupon's id is sent, or no coupon when none is held.
    if (!state) {
        order.couponId = defaultCoupon ? defaultCoupon->couponId : std::nullopt;
    } else if (*state == "0" || *state == "-2") {
        order.couponId.reset();
    } else if (*state == "-1") {
        order.couponId.reset();
        const auto wash = discountDictionary.find("-1");
        if (wash != discountDictionary.end()) {
            const auto* discount = std::get_if<std::shared_ptr<KMDiscountModel>>(&wash->second);
            if (discount && *discount) order.discounts.push_back("-1." + (*discount)->discountId.value_or(""));
        }
    }

    // Location, region, address and remark are written last. The remark is taken only while the
    // text field still exists.
    order.order_lat = coord.latitude;
    order.order_lon = coord.longitude;
    order.regionCode = orderInfo ? orderInfo->region_code : std::nullopt;
    order.address = addressString;
    if (const auto input = commentTextField.lock()) order.comment = input->text();
    return order;
}

void KMWashOrderViewController::requestMarketing() {
    // A negative timeout is clamped to 0 before the unsigned cast, so -5 becomes 0 and not a huge
    // wait.
    const auto timeout = KMAppInitModel::sharedModel()->marketing_req_time;
    KMBFRequest::userMarketingRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMWashOrderViewController& self, std::shared_ptr<net::Operation>,
                               const KMRequestError& error, std::shared_ptr<KMMarketingModel> offer) {
                                // Errors and empty offers are dropped silently, so the page shows
                                // no message.
                                if (error.errorCode != 0 || !offer || !isOffer(*offer)) return;
                                auto popup = KMMarketingView::create();
                                popup->marketingDelegate = KMKit::weakSelf(&self);
                                popup->showWithData(*offer);
                                // The display report is sent only after the popup is shown; its
                                // answer is ignored.
                                KMBFRequest::marketingShowRequestWithResult([](auto&&...) {}, kMarketingPage, self.coord);
                            }),
        kMarketingPage, currentCarId, coord, static_cast<std::uint64_t>(std::max<std::int64_t>(timeout, 0)));
}

// Each action that has a discount and a non-zero use is applied. Type "-1" turns the wash payment
// into that discount and drops the held coupon, the same as choosing a discount in onPaySelect.
// Any other type sets both its level and its discount, and the form is refreshed once at the end.
void KMWashOrderViewController::useMarketingWithMarketingid(const std::string& marketingid) {
    showLoadingHUD();
    KMBFRequest::marketingUseRequestWithResult(
        KMKit::weakCallback(this,
                            [](KMWashOrderViewController& self, std::shared_ptr<net::Operation>,
                               const KMRequestError& error, std::shared_ptr<KMMarketingUseModel> use) {
                                self.hiddenLoadingHUD();
                                if (error.errorCode != 0 || !use) return;
                                for (const auto& action : use->actions) {
                                    if (!action || !action->discount || action->use == 0) continue;
                                    const std::string typeId = action->type_id.value_or("");
                                    if (typeId == "-1") {
                                        self.defaultCoupon.reset();
                                        self.discountDictionary["-1"] = action->discount;
                                        self.orderPlaceInfo.couponId = "-1";
                                    } else {
                                        self.addedValueDictionary[typeId] = action->sub_id;
                                        self.discountDictionary[typeId] = action->discount;
                                    }
                                }
                                self.updateOrderInfo();
                            }),
        kMarketingPage, currentCarId.value_or(""), coord, marketingid);
}

// No HUD is shown here. Any error message is toasted and the answer is otherwise ignored.
void KMWashOrderViewController::discareMarketingWithMarketingid(const std::string& marketingid) {
    KMBFRequest::marketingDiscareRequestWithResult(
        [](auto, const KMRequestError& error, const auto&) {
            if (!error.errorMessage.empty()) KMToast::showHUDWithText(error.errorMessage);
        },
        kMarketingPage, currentCarId.value_or(""), coord, marketingid);
}

std::optional<std::string> KMWashOrderViewController::offerCommand() const {
    // When orderInfo or its price is missing, the command gets no URL; gestureTap hands a
    // non-empty result to the home screen.
    const auto price = orderInfo ? orderInfo->price : nullptr;
    return KMOfferCommand(price ? price->recommend_url : std::nullopt, orderPlaceInfo.carId);
}
