// Endpoints of payment: online payment of orders and added services, the payment details,
// the discounts of added services, the cancel of a started payment and the paid-check.
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

// Uses a path outside the third_party/api prefix, yet decodes into a freshModel KMOrderAddModel.
std::shared_ptr<net::Operation> KMBFRequest::onlinePayWithOrderRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                                 std::int64_t orderId,
                                                                                 std::int64_t payPlatform,
                                                                                 bool UseDespoitMoney, bool UseWallet) {
    KMRequestParams params;
    params.add("orderid", orderId);
    // pay_platform goes only for positive values, so 0 or a negative value leaves it out.
    if (payPlatform > 0) params.add("pay_platform", payPlatform);
    // Both the deposit and wallet flags are always sent, after orderid and any pay_platform.
    params.add("use_deposit_money", UseDespoitMoney).add("use_wallet", UseWallet);
    return decoded(kGet, "pay/valueadd_prepay", params, std::move(result), freshModel<KMOrderAddModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::onlinePayUseDespoitMoneyWithOrderRequestWithResult(
    ModelResultBlock<KMOrderDetailModel> result, std::int64_t orderId, bool UseWallet) {
    // use_deposit_money is fixed at the integer 1 here, not taken from a flag. Only the wallet
    // choice comes from the caller.
    return decoded(kGet, "third_party/api/pay/third_pay_valueadd_prepay_cash",
                   KMRequestParams().add("orderid", orderId).add("use_deposit_money", 1).add("use_wallet", UseWallet),
                   std::move(result), freshModel<KMOrderDetailModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::orderPayDetailRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                             std::int64_t orderId) {
    // The payment details decode into the same model type as a placed order.
    return decoded(kGet, "order/order_pay_detail", KMRequestParams().add("orderid", orderId), std::move(result),
                   freshModel<KMOrderAddModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::orderValueaddPayDetailRequestWithResult(
    ModelResultBlock<KMProValueaddSelectDiscountModel> result, const Text& orderId, bool autoDiscount) {
    // orderid is added only when given, and auto_discount always follows it.
    return decoded(kGet, "third_party/api/order/valueadd_pay_info",
                   KMRequestParams().addInOrder(
                       {{"orderid", KMRequestParams::given(orderId)}, {"auto_discount", autoDiscount}}),
                   std::move(result), freshModel<KMProValueaddSelectDiscountModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::valueaddPaySelectDiscountsRequestWithResult(
    ModelResultBlock<KMProValueaddSelectDiscountModel> result, const std::string& orderid,
    const std::vector<std::string>& discounts) {
    // The chosen discounts go as one field through addJoined, after orderid.
    return decoded(kGet, "third_party/api/order/valueadd_pay_result",
                   KMRequestParams().add("orderid", orderid).addJoined("discounts", discounts), std::move(result),
                   freshModel<KMProValueaddSelectDiscountModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::orderValueaddPayCancelRequestWithResult(ResultBlock result,
                                                                                     const Text& orderId) {
    // orderid is added only when given, and the call passes no model.
    return answer(kGet, "order/order_valueadd_pay_cancel", KMRequestParams().addIfGiven("orderid", orderId),
                  std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::orderIsPayedRequestWithResult(ResultBlock result, const std::string& orderId,
                                                                           const Text& valueAddsId) {
    // orderid is always sent, and value_adds_id is added only when given.
    return answer(kGet, "order/order_ispayed",
                  KMRequestParams().add("orderid", orderId).addIfGiven("value_adds_id", valueAddsId),
                  std::move(result));
}
