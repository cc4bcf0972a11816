// Endpoints of placed orders: list and detail, cancellation and refund, reminder, rating
// check, complaint and sharing.
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

// The page is a 32-bit integer here, while the marketing calls take 64-bit pages.
std::shared_ptr<net::Operation> KMBFRequest::orderListRequestWithResult(ModelResultBlock<KMOrderInfoGroupModel> result,
                                                                        std::int32_t page) {
    return decoded(kGet, "third_party/api/order/list", KMRequestParams().add("page", page), std::move(result),
                   freshModel<KMOrderInfoGroupModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::orderDetailRequestWithResult(ModelResultBlock<KMOrderDetailModel> result,
                                                                          const std::string& orderId) {
    // Detail uses POST with the identifier sent as "id".
    return decoded(kPost, "third_party/api/order/detail", KMRequestParams().add("id", orderId), std::move(result),
                   freshModel<KMOrderDetailModel>());
}

// Cancellation posts to the refund path with the order id and a reason; the answer is not decoded
// into a model.
std::shared_ptr<net::Operation> KMBFRequest::cancelOrderRequestWithResult(ResultBlock result, const std::string& orderId,
                                                                          const std::string& reason) {
    return answer(kPost, "third_party/api/order/refund", KMRequestParams().add("id", orderId).add("reason", reason),
                  std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::reserveOrderRefundRequestWithResult(ResultBlock result, const Text& orderId) {
    // The identifier is added only when given, so an unset orderId sends a request with no fields.
    return answer(kGet, "third_party/api/order/refund/detail", KMRequestParams().addIfGiven("id", orderId),
                  std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::remindOrderRequestWithResult(ResultBlock result, const Text& orderId) {
    // Here the identifier goes out as "orderid", not "id" as in the cancel and refund-detail
    // calls.
    return answer(kGet, "third_party/api/remind/order", KMRequestParams().addIfGiven("orderid", orderId),
                  std::move(result));
}

// Takes no parameters, so the request carries no fields of its own.
std::shared_ptr<net::Operation> KMBFRequest::orderWithoutRatingRequestWithResult(ResultBlock result) {
    return answer(kGet, "third_party/api/order/without_rating", {}, std::move(result));
}

// Sent outside the third_party/api prefix, like the sharing call below.
std::shared_ptr<net::Operation> KMBFRequest::complaintRequestWithResult(ResultBlock result, std::int64_t orderid,
                                                                        std::int64_t rating, const std::string& comment,
                                                                        const std::vector<KMImageValue>& commentPics,
                                                                        const Text& complaintDesc) {
    KMImages images;
    for (std::size_t index = 0; index < commentPics.size(); ++index)
        images.emplace("comment_pic" + std::to_string(index + 1), commentPics[index]);
    return answer(kPost, "order/comment/add",
                  KMRequestParams()
                      .add("orderid", orderid)
                      .add("rating", rating)
                      .add("comment", comment)
                      .addIfGiven("complaint_desc", complaintDesc),
                  std::move(result), images);
}

std::shared_ptr<net::Operation> KMBFRequest::orderShareSuccessWithResult(ResultBlock result, const Text& orderNum) {
    // The order number goes out as order_numb and is added only when given.
    return answer(kGet, "order/share/success", KMRequestParams().addIfGiven("order_numb", orderNum), std::move(result));
}
