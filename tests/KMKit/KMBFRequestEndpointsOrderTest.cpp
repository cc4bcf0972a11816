// The endpoints of ordering, payment, placed orders and chat.
#include <boost/json.hpp>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMDiscountListModel.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMAddOrder.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/device/Location.h"
#include "platform/net/Operation.h"
#include "platform/ui/Image.h"
#include "tests/KMKit/KMBFRequestEndpointsCases.h"
#include "tests/support/LoopbackServer.h"

namespace endpointtest {

namespace {

using R = KMBFRequest;
using O = std::shared_ptr<Outcome>;

// Seven decimals let the cases tell the unrounded position sent by estimates ("31.2345678") from
// the five-decimal form other calls send. For example, 121.4737021 is cut to 121.47370 and then
// sent as "121.4737".
const device::Coordinate kHere{31.2345678, 121.4737021};
// A negative latitude shows the direction of truncation: cutting toward zero gives "-0.12345",
// where rounding down would give "-0.12346".
const device::Coordinate kNearTheEquator{-0.1234567, 121.4737021};

// The order sends couponid "-1" together with washcar_use_coupon "1". In the order without a
// coupon below, washcar_use_coupon is "0" and couponid is absent.
KMAddOrder washOrder() {
    KMAddOrder order;
    order.order_lat = kHere.latitude;
    order.order_lon = kHere.longitude;
    order.clean_wheel = true;
    order.carId = "7";
    order.couponId = "-1";
    order.regionCode = "310106";
    // The remark holds spaces and '&', and must arrive as the same text.
    order.comment = "车在 B2 & 靠柱子";
    // Two photos become the parts "pic0" and "pic1", numbered from zero.
    order.photos = {picture(), picture()};
    // The added services are joined with '|' into "12|15".
    order.valueadds = {"12", "15"};
    return order;
}

// The start and end are sent as their integer text; they are 3600 apart.
KMAddOrder reservation() {
    KMAddOrder order;
    order.order_lat = kHere.latitude;
    order.order_lon = kHere.longitude;
    order.vaid = "101";
    order.carId = "7";
    order.starttime = std::int64_t{1780300800};
    order.endtime = std::int64_t{1780304400};
    return order;
}

}  // namespace

// This table of order, payment, placed-order and chat cases serves both the per-endpoint test
// below and the reference test.
std::vector<EndpointCase> orderPaymentAndChatCases() {
    const char* preorder = "third_party/api/order/preorder";
    // This string must match the method cell of the reference row exactly, arguments included.
    const char* pre = "preOrderRequestWithResult(location, valueaddtype, couponId, carId, discount, useCash)";
    // Estimate calls send the unrounded position first, lat then lon.
    const Pairs here{{"lat", "31.2345678"}, {"lon", "121.4737021"}};
    // Because Pairs compare in order, hereAnd places the position before the other keys.
    const auto hereAnd = [&here](Pairs more) {
        Pairs all = here;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Each row gives the case name, the reference method, the call, the verb, a path relative to
    // the base, the own parameters in sent order, the file part names and the decode target. When
    // an optional argument is left out, some endpoints drop the key while others send it empty,
    // and the rows record which.
    return {
        {"estimate with everything and cash", pre,
         [](O o) { R::preOrderRequestWithResult(into<KMPreOrderModel>(o), kHere, "3", "88", "7", "5", true); },
         "GET", preorder,
         hereAnd({{"f_discount", "1"}, {"valueaddtype", "3"}, {"couponid", "88"}, {"carid", "7"}, {"discounts", "5"},
                  {"cash", "1"}}),
         {}, fresh<KMPreOrderModel>()},
        {"estimate without cash and coupon sends no cash", pre,
         [](O o) {
             // With every option unset and no cash, only f_discount "1" follows the position, and
             // no cash key is sent.
             R::preOrderRequestWithResult(into<KMPreOrderModel>(o), kHere, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, false);
         },
         "GET", preorder, hereAnd({{"f_discount", "1"}}), {}, fresh<KMPreOrderModel>()},
        {"estimate with coupon 0 and no cash sends cash 0", pre,
         [](O o) {
             // Compared with the case above, only the coupon differs, and giving coupon "0" makes
             // cash "0" appear.
             R::preOrderRequestWithResult(into<KMPreOrderModel>(o), kHere, std::nullopt, "0", std::nullopt,
                                          std::nullopt, false);
         },
         "GET", preorder, hereAnd({{"f_discount", "1"}, {"couponid", "0"}, {"cash", "0"}}), {},
         fresh<KMPreOrderModel>()},
        {"coupons of a type", "couponListRequestWithResult(typeId)",
         [](O o) { R::couponListRequestWithResult(into<KMCouponListModel>(o), "2"); },
         "GET", "third_party/api/coupon/list", {{"type", "2"}, {"expire", "0"}}, {}, fresh<KMCouponListModel>()},
        {"coupons of no type send neither type nor expire", "couponListRequestWithResult(typeId)",
         [](O o) { R::couponListRequestWithResult(into<KMCouponListModel>(o), std::nullopt); },
         "GET", "third_party/api/coupon/list", {}, {}, fresh<KMCouponListModel>()},
        {"expired discounts", "discountListRequestWithResult(typeId, expire)",
         [](O o) { R::discountListRequestWithResult(into<KMDiscountListModel>(o), "2", true); },
         "POST", "third_party/api/discount/list", {{"type", "2"}, {"expire", "1"}}, {}, fresh<KMDiscountListModel>()},
        {"valid discounts", "discountListRequestWithResult(typeId, expire)",
         [](O o) { R::discountListRequestWithResult(into<KMDiscountListModel>(o), "2", false); },
         "POST", "third_party/api/discount/list", {{"type", "2"}, {"expire", "0"}}, {}, fresh<KMDiscountListModel>()},
        {"wash order with photos", "addOrderRequestWithResult(orderInfo)",
         [](O o) { R::addOrderRequestWithResult(into<KMOrderAddModel>(o), washOrder()); },
         "POST", "third_party/api/order/add",
         {{"order_lat", "31.23456"}, {"order_lon", "121.4737"}, {"clean_inside", "0"}, {"clean_wheel", "1"},
          {"washcar_use_coupon", "1"}, {"not_disturb", "0"}, {"carid", "7"}, {"remark", "车在 B2 & 靠柱子"},
          {"couponid", "-1"}, {"region_code", "310106"}, {"address", ""}, {"valueadds", "12|15"}},
         {"pic0", "pic1"}, fresh<KMOrderAddModel>()},
        {"wash order without photos or choices", "addOrderRequestWithResult(orderInfo)",
         [](O o) {
             // This order sets only the car, the region and the discounts. The position is sent as
             // "0", the flags as "0", and remark and address as empty text. There is no couponid
             // and no photo part, and the discounts are joined as "d1|d2".
             KMAddOrder order;
             order.carId = "7";
             order.regionCode = "310106";
             order.discounts = {"d1", "d2"};
             R::addOrderRequestWithResult(into<KMOrderAddModel>(o), order);
         },
         "POST", "third_party/api/order/add",
         {{"order_lat", "0"}, {"order_lon", "0"}, {"clean_inside", "0"}, {"clean_wheel", "0"},
          {"washcar_use_coupon", "0"}, {"not_disturb", "0"}, {"carid", "7"}, {"remark", ""},
          {"region_code", "310106"}, {"address", ""}, {"discounts", "d1|d2"}},
         {}, fresh<KMOrderAddModel>()},
        {"reservation estimate", "reserveOrderPreorderRequestWithResult(location, carId)",
         [](O o) { R::reserveOrderPreorderRequestWithResult(into<KMReserveProOrderModel>(o), kHere, "7"); },
         "GET", "third_party/api/reserve/order/preorder", hereAnd({{"carid", "7"}}), {},
         fresh<KMReserveProOrderModel>()},
        {"reservation estimate without a car sends an empty car", "reserveOrderPreorderRequestWithResult(location, carId)",
         [](O o) { R::reserveOrderPreorderRequestWithResult(into<KMReserveProOrderModel>(o), kHere, std::nullopt); },
         "GET", "third_party/api/reserve/order/preorder", hereAnd({{"carid", ""}}), {},
         fresh<KMReserveProOrderModel>()},
        {"reservation times with a discount", "reserveOrderTimePriceRequestWithResult(location, carId, vaId, discount)",
         [](O o) { R::reserveOrderTimePriceRequestWithResult(into<KMReserveOrderTimeModel>(o), kHere, "7", "101", "9"); },
         "GET", "third_party/api/reserve/order/time/price",
         hereAnd({{"carid", "7"}, {"vaid", "101"}, {"discountid", "9"}}), {}, fresh<KMReserveOrderTimeModel>()},
        {"reservation times without item or discount", "reserveOrderTimePriceRequestWithResult(location, carId, vaId, discount)",
         [](O o) {
             // Without an item or a discount, vaid is still sent, empty, while discountid is left
             // out.
             R::reserveOrderTimePriceRequestWithResult(into<KMReserveOrderTimeModel>(o), kHere, "7", std::nullopt,
                                                       std::nullopt);
         },
         "GET", "third_party/api/reserve/order/time/price", hereAnd({{"carid", "7"}, {"vaid", ""}}), {},
         fresh<KMReserveOrderTimeModel>()},
        {"reservation", "reserveOrderPlaceRequestWithResult(orderInfo)",
         [](O o) { R::reserveOrderPlaceRequestWithResult(into<KMOrderAddModel>(o), reservation()); },
         "POST", "third_party/api/reserve/order/add",
         {{"lat", "31.23456"}, {"lon", "121.4737"}, {"vaid", "101"}, {"carid", "7"}, {"discountid", ""},
          {"starttime", "1780300800"}, {"endtime", "1780304400"}, {"remark", ""}, {"address", ""},
          {"referral_code", ""}},
         {}, fresh<KMOrderAddModel>()},
        {"offers truncate the position toward zero", "userMarketingRequestWithResult(page, carId, location, timeout)",
         [](O o) { R::userMarketingRequestWithResult(into<KMMarketingModel>(o), 1, "7", kNearTheEquator, 5); },
         "GET", "third_party/api/user/marketing",
         {{"page", "1"}, {"lat", "-0.12345"}, {"lon", "121.4737"}, {"carid", "7"}}, {}, fresh<KMMarketingModel>()},
        {"offers without a car", "userMarketingRequestWithResult(page, carId, location, timeout)",
         [](O o) { R::userMarketingRequestWithResult(into<KMMarketingModel>(o), 2, std::nullopt, kHere, 0); },
         "GET", "third_party/api/user/marketing", {{"page", "2"}, {"lat", "31.23456"}, {"lon", "121.4737"}}, {},
         fresh<KMMarketingModel>()},
        {"offer use", "marketingUseRequestWithResult(page, carId, location, marketingid)",
         [](O o) { R::marketingUseRequestWithResult(into<KMMarketingUseModel>(o), 1, "7", kHere, "m1"); },
         "GET", "third_party/api/marketing/use",
         {{"page", "1"}, {"lat", "31.23456"}, {"lon", "121.4737"}, {"carid", "7"}, {"marketingid", "m1"}}, {},
         fresh<KMMarketingUseModel>()},
        {"offer discard", "marketingDiscareRequestWithResult(page, carId, location, marketingid)",
         [](O o) { R::marketingDiscareRequestWithResult(intoAnswer(o), 1, "7", kNearTheEquator, "m1"); },
         "GET", "third_party/api/marketing/discare",
         {{"page", "1"}, {"lat", "-0.12345"}, {"lon", "121.4737"}, {"carid", "7"}, {"marketingid", "m1"}}, {},
         rawAnswer()},
        {"offer shown", "marketingShowRequestWithResult(page, location)",
         [](O o) { R::marketingShowRequestWithResult(intoAnswer(o), 3, kHere); },
         "GET", "third_party/api/marketing/show", {{"page", "3"}, {"lat", "31.23456"}, {"lon", "121.4737"}}, {},
         rawAnswer()},
        {"order list", "orderListRequestWithResult(page)",
         [](O o) { R::orderListRequestWithResult(into<KMOrderInfoGroupModel>(o), 3); },
         "GET", "third_party/api/order/list", {{"page", "3"}}, {}, fresh<KMOrderInfoGroupModel>()},
        {"order detail", "orderDetailRequestWithResult(orderId)",
         [](O o) { R::orderDetailRequestWithResult(into<KMOrderDetailModel>(o), "O1"); },
         "POST", "third_party/api/order/detail", {{"id", "O1"}}, {}, fresh<KMOrderDetailModel>()},
        {"cancel with the reason unchanged", "cancelOrderRequestWithResult(orderId, reason)",
         [](O o) { R::cancelOrderRequestWithResult(intoAnswer(o), "O1", " 不想洗了, 太贵 "); },
         "POST", "third_party/api/order/refund", {{"id", "O1"}, {"reason", " 不想洗了, 太贵 "}}, {}, rawAnswer()},
        {"refund detail", "reserveOrderRefundRequestWithResult(orderId)",
         [](O o) { R::reserveOrderRefundRequestWithResult(intoAnswer(o), "O1"); },
         "GET", "third_party/api/order/refund/detail", {{"id", "O1"}}, {}, rawAnswer()},
        {"refund detail without an order", "reserveOrderRefundRequestWithResult(orderId)",
         [](O o) { R::reserveOrderRefundRequestWithResult(intoAnswer(o), std::nullopt); },
         "GET", "third_party/api/order/refund/detail", {}, {}, rawAnswer()},
        {"reminder", "remindOrderRequestWithResult(orderId)",
         [](O o) { R::remindOrderRequestWithResult(intoAnswer(o), "O1"); },
         "GET", "third_party/api/remind/order", {{"orderid", "O1"}}, {}, rawAnswer()},
        {"reminder without an order", "remindOrderRequestWithResult(orderId)",
         [](O o) { R::remindOrderRequestWithResult(intoAnswer(o), std::nullopt); },
         "GET", "third_party/api/remind/order", {}, {}, rawAnswer()},
        {"unrated order", "orderWithoutRatingRequestWithResult()",
         [](O o) { R::orderWithoutRatingRequestWithResult(intoAnswer(o)); },
         "GET", "third_party/api/order/without_rating", {}, {}, rawAnswer()},
        {"complaint with three pictures numbered from 1",
         "complaintRequestWithResult(orderid, rating, comment, commentPics, complaintDesc)",
         [](O o) {
             // The complaint numbers its pictures from 1 ("comment_pic1" to "comment_pic3"),
             // unlike the wash order's "pic0". complaint_desc follows comment in the parameters.
             R::complaintRequestWithResult(intoAnswer(o), 12, 2, "没洗干净", {picture(), picture(), picture()}, "轮毂有泥");
         },
         "POST", "order/comment/add",
         {{"orderid", "12"}, {"rating", "2"}, {"comment", "没洗干净"}, {"complaint_desc", "轮毂有泥"}},
         {"comment_pic1", "comment_pic2", "comment_pic3"}, rawAnswer()},
        {"complaint without pictures stays multipart",
         "complaintRequestWithResult(orderid, rating, comment, commentPics, complaintDesc)",
         [](O o) { R::complaintRequestWithResult(intoAnswer(o), 12, 5, "很好", {}, std::nullopt); },
         "POST", "order/comment/add", {{"orderid", "12"}, {"rating", "5"}, {"comment", "很好"}}, {}, rawAnswer()},
        {"share", "orderShareSuccessWithResult(orderNum)",
         [](O o) { R::orderShareSuccessWithResult(intoAnswer(o), "N1"); },
         "GET", "order/share/success", {{"order_numb", "N1"}}, {}, rawAnswer()},
        {"share without a number", "orderShareSuccessWithResult(orderNum)",
         [](O o) { R::orderShareSuccessWithResult(intoAnswer(o), std::nullopt); },
         "GET", "order/share/success", {}, {}, rawAnswer()},
        {"online payment", "onlinePayWithOrderRequestWithResult(orderId, payPlatform, UseDespoitMoney, UseWallet)",
         [](O o) { R::onlinePayWithOrderRequestWithResult(into<KMOrderAddModel>(o), 12, 2, true, false); },
         "GET", "pay/valueadd_prepay",
         {{"orderid", "12"}, {"pay_platform", "2"}, {"use_deposit_money", "1"}, {"use_wallet", "0"}}, {},
         fresh<KMOrderAddModel>()},
        {"online payment with platform 0 sends no platform",
         "onlinePayWithOrderRequestWithResult(orderId, payPlatform, UseDespoitMoney, UseWallet)",
         [](O o) { R::onlinePayWithOrderRequestWithResult(into<KMOrderAddModel>(o), 12, 0, false, true); },
         "GET", "pay/valueadd_prepay", {{"orderid", "12"}, {"use_deposit_money", "0"}, {"use_wallet", "1"}}, {},
         fresh<KMOrderAddModel>()},
        {"payment from the balance", "onlinePayUseDespoitMoneyWithOrderRequestWithResult(orderId, UseWallet)",
         [](O o) { R::onlinePayUseDespoitMoneyWithOrderRequestWithResult(into<KMOrderDetailModel>(o), 12, false); },
         "GET", "third_party/api/pay/third_pay_valueadd_prepay_cash",
         {{"orderid", "12"}, {"use_deposit_money", "1"}, {"use_wallet", "0"}}, {}, fresh<KMOrderDetailModel>()},
        {"payment detail", "orderPayDetailRequestWithResult(orderId)",
         [](O o) { R::orderPayDetailRequestWithResult(into<KMOrderAddModel>(o), 12); },
         "GET", "order/order_pay_detail", {{"orderid", "12"}}, {}, fresh<KMOrderAddModel>()},
        {"added-service payment", "orderValueaddPayDetailRequestWithResult(orderId, autoDiscount)",
         [](O o) { R::orderValueaddPayDetailRequestWithResult(into<KMProValueaddSelectDiscountModel>(o), "O1", true); },
         "GET", "third_party/api/order/valueadd_pay_info", {{"orderid", "O1"}, {"auto_discount", "1"}}, {},
         fresh<KMProValueaddSelectDiscountModel>()},
        {"added-service payment without an order stops the list",
         "orderValueaddPayDetailRequestWithResult(orderId, autoDiscount)",
         [](O o) {
             // Without an order id no parameter is sent at all; auto_discount is left out too.
             R::orderValueaddPayDetailRequestWithResult(into<KMProValueaddSelectDiscountModel>(o), std::nullopt, false);
         },
         "GET", "third_party/api/order/valueadd_pay_info", {}, {}, fresh<KMProValueaddSelectDiscountModel>()},
        {"added-service discounts joined", "valueaddPaySelectDiscountsRequestWithResult(orderid, discounts)",
         [](O o) {
             // Two discounts are joined as "d1|d2", and the empty list in the next case leaves the
             // key out.
             R::valueaddPaySelectDiscountsRequestWithResult(into<KMProValueaddSelectDiscountModel>(o), "O1", {"d1", "d2"});
         },
         "GET", "third_party/api/order/valueadd_pay_result", {{"orderid", "O1"}, {"discounts", "d1|d2"}}, {},
         fresh<KMProValueaddSelectDiscountModel>()},
        {"no added-service discounts", "valueaddPaySelectDiscountsRequestWithResult(orderid, discounts)",
         [](O o) { R::valueaddPaySelectDiscountsRequestWithResult(into<KMProValueaddSelectDiscountModel>(o), "O1", {}); },
         "GET", "third_party/api/order/valueadd_pay_result", {{"orderid", "O1"}}, {},
         fresh<KMProValueaddSelectDiscountModel>()},
        {"payment cancel", "orderValueaddPayCancelRequestWithResult(orderId)",
         [](O o) { R::orderValueaddPayCancelRequestWithResult(intoAnswer(o), "O1"); },
         "GET", "order/order_valueadd_pay_cancel", {{"orderid", "O1"}}, {}, rawAnswer()},
        {"payment cancel without an order", "orderValueaddPayCancelRequestWithResult(orderId)",
         [](O o) { R::orderValueaddPayCancelRequestWithResult(intoAnswer(o), std::nullopt); },
         "GET", "order/order_valueadd_pay_cancel", {}, {}, rawAnswer()},
        {"paid-check of added services", "orderIsPayedRequestWithResult(orderId, valueAddsId)",
         [](O o) { R::orderIsPayedRequestWithResult(intoAnswer(o), "O1", "V1"); },
         "GET", "order/order_ispayed", {{"orderid", "O1"}, {"value_adds_id", "V1"}}, {}, rawAnswer()},
        {"paid-check of the order", "orderIsPayedRequestWithResult(orderId, valueAddsId)",
         [](O o) { R::orderIsPayedRequestWithResult(intoAnswer(o), "O1", std::nullopt); },
         "GET", "order/order_ispayed", {{"orderid", "O1"}}, {}, rawAnswer()},
        {"conversation from a place, with a new token", "startConvRequestWithResult(params, resetToken)",
         [](O o) { R::startConvRequestWithResult(intoAnswer(o), "order_detail", true); },
         "POST", "misc/im/conversation/start", {{"callcenter_source", "order_detail"}, {"reset_token", "1"}}, {},
         rawAnswer()},
        {"conversation without a place", "startConvRequestWithResult(params, resetToken)",
         [](O o) { R::startConvRequestWithResult(intoAnswer(o), std::nullopt, false); },
         "POST", "misc/im/conversation/start", {{"reset_token", "0"}}, {}, rawAnswer()},
        {"leave", "leaveConvRequestWithResult()",
         [](O o) { R::leaveConvRequestWithResult(intoAnswer(o)); },
         "POST", "misc/im/conversation/leave", {}, {}, rawAnswer()},
        {"close", "closeConvRequestWithResult()",
         [](O o) { R::closeConvRequestWithResult(intoAnswer(o)); },
         "POST", "misc/im/conversation/close", {}, {}, rawAnswer()},
        {"require an agent", "requireConvRequestWithResult()",
         [](O o) { R::requireConvRequestWithResult(intoAnswer(o)); },
         "POST", "misc/im/conversation/require", {}, {}, rawAnswer()},
    };
}

namespace {

using KMBFRequestOrderEndpointsTest = EndpointTableTest;

// Every case goes through expectCase(), with the endpoint and case name traced for each failure.
TEST_F(KMBFRequestOrderEndpointsTest, EveryEndpointSendsItsOwnParametersAndDecodesIntoItsTarget) {
    for (const auto& c : orderPaymentAndChatCases()) {
        SCOPED_TRACE(std::string(c.endpoint) + ": " + c.name);
        expectCase(c);
    }
}

// The calls over the wire: libcurl against the loopback server.
class KMBFRequestOrderWireTest : public ::testing::Test {
protected:
    // The base URL setting points at the loopback server plus "slapi/", so requests arrive under
    // "/slapi/". The members are already constructed when this body runs, so server.baseURL() is
    // available.
    KMBFRequestOrderWireTest() { base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server.baseURL() + "slapi/"); }
    testsupport::TaskEnvironment env;
    testsupport::LoopbackServer server;
};

TEST_F(KMBFRequestOrderWireTest, TheOfferCallGivesUpAfterTheConfiguredMarketingTime) {
    // The init answer sets marketing_req_time to 2, which the offer call below uses as its
    // timeout.
    server.answer("app/init", {{"code", 0}, {"appinfo", {{"marketing_req_time", 2}}}});
    int configured = 0;
    // The init call fills the shared model, and the loop runs until its block has been called
    // once.
    R::appInitRequestWithResult([&](auto, const KMRequestError&, auto) { ++configured; });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return configured > 0; }));
    ASSERT_EQ(KMAppInitModel::sharedModel()->marketing_req_time, 2);

    // hold() keeps the offer request unanswered, so only the timeout can end the call. The answer
    // queued next goes out only after release().
    server.hold("third_party/api/user/marketing");
    server.answer("third_party/api/user/marketing", {{"code", 0}});
    int calls = 0;
    KMRequestError error;
    std::shared_ptr<KMMarketingModel> offers;
    const auto operation = R::userMarketingRequestWithResult(
        [&](auto, const KMRequestError& e, std::shared_ptr<KMMarketingModel> model) {
            ++calls;
            error = e;
            offers = std::move(model);
        },
        1, "7", kNearTheEquator, static_cast<std::uint64_t>(KMAppInitModel::sharedModel()->marketing_req_time));
    // Two requests are expected: the init call and the offer call.
    ASSERT_TRUE(server.waitForRequests(2));
    // On the wire the latitude is truncated toward zero, as in the table.
    EXPECT_EQ(server.requests().back().queryValue("lat"), "-0.12345");

    // At 1.9 s the block has not run; at 2.0 s it runs once with code -1, the timeout message, no
    // model and a cancelled operation.
    env.advance(1.9);
    EXPECT_EQ(calls, 0);
    env.advance(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error.errorCode, -1);
    EXPECT_EQ(error.errorMessage, "网络超时");
    EXPECT_EQ(offers, nullptr);
    EXPECT_TRUE(operation->isCancelled());

    // Releasing the held answer after the timeout and waiting another 60 s must not call the block
    // a second time.
    server.release("third_party/api/user/marketing");
    env.advance(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(KMBFRequestOrderWireTest, TheComplaintIsAMultipartPostWithNumberedJPEGParts) {
    server.answer("order/comment/add", {{"code", 0}, {"message", "感谢反馈"}});
    int calls = 0;
    std::string message;
    R::complaintRequestWithResult(
        [&](auto, const KMRequestError& error, const KMResponseData&) {
            ++calls;
            message = error.errorMessage;
        },
        12, 2, "没洗干净 & 有水渍", {picture(), picture()}, std::nullopt);
    env.runBackground();   // the pictures are encoded there
    // The block is waited on only after the background tasks have run, since the request depends
    // on them.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }));

    // The answer's "message" arrives in errorMessage even though the code is 0.
    EXPECT_EQ(message, "感谢反馈");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& received = requests[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/slapi/order/comment/add");
    // Only the start is compared, because the content type also carries a boundary.
    EXPECT_EQ(received.contentType.rfind("multipart/form-data", 0), 0u) << received.contentType;
    EXPECT_EQ(received.fieldValue("comment"), "没洗干净 & 有水渍");
    // An unset description sends no field at all, not an empty one.
    EXPECT_EQ(received.fieldValue("complaint_desc"), std::nullopt);
    // Exactly two file parts are expected, one per picture, so no empty part may be added.
    ASSERT_EQ(received.files.size(), 2u);
    for (const char* name : {"comment_pic1", "comment_pic2"}) {
        const auto* part = received.file(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->contentType, "image/jpeg");
        EXPECT_EQ(part->content.substr(0, 2), "\xFF\xD8") << "a JPEG starts with its SOI marker";
    }
}

TEST_F(KMBFRequestOrderWireTest, TheEstimateIsAGetWithTheUnroundedPosition) {
    server.answer("third_party/api/order/preorder", {{"code", 0}, {"region_code", "310106"}});
    std::shared_ptr<KMPreOrderModel> estimate;
    R::preOrderRequestWithResult([&](auto, const KMRequestError&, std::shared_ptr<KMPreOrderModel> model) {
        // An empty model stands in when none is decoded, so the wait below still ends and the
        // region check then fails, rather than the wait hanging.
        estimate = model ? std::move(model) : std::make_shared<KMPreOrderModel>();
    }, kHere, std::nullopt, "0", "7", std::nullopt, false);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return estimate != nullptr; }));

    const auto received = server.requests().at(0);
    EXPECT_EQ(received.method, "GET");
    // The estimate sends the position unrounded, unlike the offer call above.
    EXPECT_EQ(received.queryValue("lat"), "31.2345678");
    EXPECT_EQ(received.queryValue("lon"), "121.4737021");
    // cash "0" is sent because coupon "0" is given while cash is not used, matching the table
    // case.
    EXPECT_EQ(received.queryValue("cash"), "0");
    EXPECT_EQ(received.queryValue("couponid"), "0");
    EXPECT_EQ(estimate->region_code, "310106");
}

}  // namespace

}  // namespace endpointtest
