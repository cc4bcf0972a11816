// Endpoints of ordering: the estimates before an order, coupon and discount lists, placing
// wash orders and reservations. Positions of the estimates go unrounded.
#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/Network/KMAddOrder.h"
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

// Asks for the price estimate of a wash order. f_discount is always the text "1", and each
// optional identifier is added only when given.
std::shared_ptr<net::Operation> KMBFRequest::preOrderRequestWithResult(ModelResultBlock<KMPreOrderModel> result,
                                                                       const device::Coordinate& location,
                                                                       const Text& valueaddtype, const Text& couponId,
                                                                       const Text& carId, const Text& discount,
                                                                       bool useCash) {
    KMRequestParams params;
    params.addPosition(location)
        .add("f_discount", "1")
        .addIfGiven("valueaddtype", valueaddtype)
        .addIfGiven("couponid", couponId)
        .addIfGiven("carid", carId)
        .addIfGiven("discounts", discount);
    // Cash when chosen; a coupon without cash says so explicitly; neither sends nothing.
    if (useCash || couponId) params.add("cash", useCash);
    return decoded(kGet, "third_party/api/order/preorder", params, std::move(result), freshModel<KMPreOrderModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::couponListRequestWithResult(ModelResultBlock<KMCouponListModel> result,
                                                                         const Text& typeId) {
    KMRequestParams params;
    // type and expire=0 go together, only when typeId is given; with no type, the list is
    // requested with no fields.
    if (typeId) params.add("type", *typeId).add("expire", "0");
    return decoded(kGet, "third_party/api/coupon/list", params, std::move(result), freshModel<KMCouponListModel>());
}

// Unlike the coupon list, this always sends type and a caller-chosen expire, and it uses POST.
std::shared_ptr<net::Operation> KMBFRequest::discountListRequestWithResult(ModelResultBlock<KMDiscountListModel> result,
                                                                           const std::string& typeId, bool expire) {
    return decoded(kPost, "third_party/api/discount/list",
                   KMRequestParams().add("type", typeId).add("expire", expire), std::move(result),
                   freshModel<KMDiscountListModel>());
}

// Fields and photo parts both come from the KMAddOrder, so an order with no photos goes without
// image parts.
std::shared_ptr<net::Operation> KMBFRequest::addOrderRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                       const KMAddOrder& orderInfo) {
    return decoded(kPost, "third_party/api/order/add", orderInfo.washOrderParams(), std::move(result),
                   freshModel<KMOrderAddModel>(), orderInfo.washOrderPhotos());
}

std::shared_ptr<net::Operation> KMBFRequest::reserveOrderPreorderRequestWithResult(
    ModelResultBlock<KMReserveProOrderModel> result, const device::Coordinate& location, const Text& carId) {
    // carid goes through addOrEmpty here, while the wash-order estimate adds it only when given.
    return decoded(kGet, "third_party/api/reserve/order/preorder",
                   KMRequestParams().addPosition(location).addOrEmpty("carid", carId), std::move(result),
                   freshModel<KMReserveProOrderModel>());
}

std::shared_ptr<net::Operation> KMBFRequest::reserveOrderTimePriceRequestWithResult(
    ModelResultBlock<KMReserveOrderTimeModel> result, const device::Coordinate& location, const Text& carId,
    const Text& vaId, const Text& discount) {
    // carid and vaid go through addOrEmpty, and discountid is added only when a discount is given.
    return decoded(kGet, "third_party/api/reserve/order/time/price",
                   KMRequestParams()
                       .addPosition(location)
                       .addOrEmpty("carid", carId)
                       .addOrEmpty("vaid", vaId)
                       .addIfGiven("discountid", discount),
                   std::move(result), freshModel<KMReserveOrderTimeModel>());
}

// A reservation sends no image parts but decodes into the same freshModel KMOrderAddModel as a
// wash order.
std::shared_ptr<net::Operation> KMBFRequest::reserveOrderPlaceRequestWithResult(ModelResultBlock<KMOrderAddModel> result,
                                                                                const KMAddOrder& orderInfo) {
    return decoded(kPost, "third_party/api/reserve/order/add", orderInfo.reservationParams(), std::move(result),
                   freshModel<KMOrderAddModel>());
}
