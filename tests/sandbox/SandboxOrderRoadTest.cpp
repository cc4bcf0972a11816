// A wash ordered on the home's map through the wash order page, paid with a coupon or with
// each payment service, followed through its states in the native order list, and complained
// about once finished; each road ends on what the sandbox stored.
#include <boost/json.hpp>

#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMAddOrder.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMTableView.h"
#include "orders/KMComplainViewController.h"
#include "orders/KMOrderViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "platform/sdk/Alipay.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

using harness::text;

using SandboxOrderRoadTest = ScreenRoadFixture;

TEST_F(SandboxOrderRoadTest, AWashPaidWithACouponIsPlacedPaid) {
    homeWithACar();
    placeWashWithTheCoupon();
    const auto stored = newestOrder();
    EXPECT_EQ(stored.at("status"), 30) << "placed and paid";
    EXPECT_EQ(stored.at("price"), "0.00");
    EXPECT_EQ(stored.at("payments").as_array().size(), 0u) << "no payment service was asked";
    EXPECT_EQ(stored.at("order").at("location"), kAddress);
    EXPECT_EQ(stored.at("order").at("car").at("plate"), "沪D54321");
    EXPECT_EQ(stored.at("cash"), "100.00") << "the balance is untouched";
    EXPECT_EQ(control("/sandbox/orders").at("orders").as_array().size(), 1u);
}

TEST_F(SandboxOrderRoadTest, TheNativeListFollowsTheOrderToItsEndAndTheComplaintIsStored) {
    homeWithACar();
    placeWashWithTheCoupon();
    const std::string order = newestOrderId();
    open(KMOrderViewController::create());
    ASSERT_TRUE(shows(text("已下单")));
    EXPECT_TRUE(tester.has(text("沪D54321"))) << tester.tree();
    EXPECT_FALSE(tester.has(text("评价"))) << "an unfinished order is not rated yet";

    // The washer's side moves the order on; each pull from the top shows where it stands.
    for (const char* state : {"已派单", "技师已出发", "洗车中", "已完成"}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(postControl("/sandbox/orders/" + order + "/advance").at("code"), 0);
        ASSERT_TRUE(tester.drag(harness::ofType<KMTableView>("order list"), ui::Point{0, 120})) << tester.lastError();
        ASSERT_TRUE(shows(text(state)));
    }
    EXPECT_TRUE(tester.has(text("评价"))) << "a finished order asks for a rating\n" << tester.tree();
    EXPECT_NE(postControl("/sandbox/orders/" + order + "/advance").at("code"), 0) << "finished is the last state";

    // The complaint form of the finished order, with a question, a description and a photo.
    auto detail = std::make_shared<endpointtest::Outcome>();
    KMBFRequest::orderDetailRequestWithResult(endpointtest::into<KMOrderDetailModel>(detail), order);
    ASSERT_TRUE(answered(detail));
    const auto finished = std::dynamic_pointer_cast<KMOrderDetailModel>(detail->model);
    ASSERT_TRUE(finished) << detail->error.errorMessage;
    open(KMComplainViewController::create(*finished));
    ASSERT_NO_FATAL_FAILURE(complain(" 技师迟到", "技师晚到了一小时"));

    const auto stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("status"), 70);
    EXPECT_EQ(stored.at("complaint"), " 技师迟到") << "the question as its button names it";
    EXPECT_EQ(stored.at("comment"), "技师晚到了一小时");
    EXPECT_EQ(stored.at("order").at("complaint"), true);
    const auto& pictures = stored.at("order").at("pic_list").as_array();
    ASSERT_EQ(pictures.size(), 1u) << "the photo went with the complaint";
    EXPECT_EQ(pictures.front().at("name"), "评价图片");
}

TEST_F(SandboxOrderRoadTest, AnOrderLeftUnpaidIsPaidFromTheNativeList) {
    homeWithACar();
    openWashOrder();
    ASSERT_TRUE(tapWhenShown(text("洗车券")));
    ASSERT_TRUE(tapWhenShown(text("暂不使用")));
    ASSERT_TRUE(tapWhenShown(text("提交订单")));
    ASSERT_TRUE(shows(text("在线支付")));
    // The user leaves the payment for later: back on the home's orders.
    ASSERT_TRUE(tester.back()) << tester.lastError();
    env.advance(1);
    EXPECT_FALSE(top<KMOnlinePayViewController>()) << tester.tree();
    EXPECT_EQ(newestOrder().at("status"), 20) << "placed, awaiting payment";

    open(KMOrderViewController::create());
    ASSERT_TRUE(shows(text("待支付")));
    ASSERT_TRUE(tapWhenShown(text("支付")));
    ASSERT_TRUE(shows(text("29.00元"))) << "the payment screen loads what is due by the order's id";
    ASSERT_TRUE(top<KMOnlinePayViewController>()) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("余额支付")));
    ASSERT_TRUE(shows(text("下单成功")));

    const auto stored = newestOrder();
    EXPECT_EQ(stored.at("status"), 30);
    EXPECT_EQ(stored.at("cash"), "71.00");
    EXPECT_TRUE(stored.at("payments").as_array().empty());
}

// Each way the online payment screen offers; the payment services are played as the user
// would meet them: the service tells the sandbox the trade was paid, then hands control back to
// the application with its result.
struct PaymentCase {
    const char* button;
    std::int64_t platform;   // of the stored payment; 0: the balance, nothing leaves the application
    const char* cash;        // the balance afterwards
};

class SandboxPaymentRoadTest : public SandboxOrderRoadTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(SandboxPaymentRoadTest, AWashIsPaidAndTheSandboxHoldsThePayment) {
    const PaymentCase& c = GetParam();
    homeWithACar();
    // The coupon is put aside on the choice of how the wash is paid.
    ASSERT_NO_FATAL_FAILURE(placeWashToPay());
    const auto pay = top<KMOnlinePayViewController>();
    if (c.platform != 0) {
        // The balance would cover the wash: it is put aside for the payment service.
        ASSERT_TRUE(tester.tap(pay->selectWallet)) << tester.lastError();
        env.advance(0.5);
    }
    ASSERT_TRUE(tapWhenShown(text(c.button)));
    if (c.platform == 1) finishInAlipay();
    if (c.platform == 2) finishInWeChat();
    ASSERT_TRUE(shows(text("下单成功"))) << "the sandbox's paid check opens the order-placed page";

    const auto stored = newestOrder();
    EXPECT_EQ(stored.at("status"), 30);
    EXPECT_EQ(stored.at("price"), "29.00");
    EXPECT_EQ(stored.at("cash"), c.cash);
    const auto& payments = stored.at("payments").as_array();
    if (c.platform == 0) {
        EXPECT_TRUE(payments.empty());
    } else {
        ASSERT_EQ(payments.size(), 1u);
        EXPECT_EQ(payments.front().at("platform"), c.platform);
        EXPECT_EQ(payments.front().at("amount"), "29.00");
        EXPECT_EQ(payments.front().at("paid"), true);
    }
}

std::string paymentName(const ::testing::TestParamInfo<PaymentCase>& info) {
    switch (info.param.platform) {
        case 1: return "Alipay";
        case 2: return "WeChatPay";
        default: return "Balance";
    }
}

// The balance pays what it can and the payment service the rest; a cancellation gives each
// its share back.
TEST_F(SandboxOrderRoadTest, ABalanceShortOfThePriceLeavesTheRestToThePaymentService) {
    homeWithACar();
    // Three washes paid from the balance leave 13.00 of its 100.00.
    for (int i = 0; i < 3; ++i) {
        KMAddOrder info;
        info.order_lat = kCityLat;
        info.order_lon = kCityLon;
        info.carId = KMUserProfileModel::sharedModel()->userCarArray.front()->carId;
        info.address = "静安寺";
        auto placed = std::make_shared<endpointtest::Outcome>();
        KMBFRequest::addOrderRequestWithResult(endpointtest::into<KMOrderAddModel>(placed), info);
        ASSERT_TRUE(answered(placed));
        const auto order = std::dynamic_pointer_cast<KMOrderAddModel>(placed->model);
        ASSERT_TRUE(order && order->order && order->order->orderId) << placed->error.errorMessage;
        auto paid = std::make_shared<endpointtest::Outcome>();
        KMBFRequest::onlinePayUseDespoitMoneyWithOrderRequestWithResult(endpointtest::into<KMOrderDetailModel>(paid),
                                                                        std::stoll(*order->order->orderId), false);
        ASSERT_TRUE(answered(paid));
        ASSERT_EQ(paid->error.errorCode, 0) << paid->error.errorMessage;
    }
    EXPECT_EQ(newestOrder().at("cash"), "13.00");

    placeWashToPay();
    ASSERT_TRUE(tapWhenShown(text("支付宝支付")));
    const auto& payments = sdk::Alipay::shared().payments();
    ASSERT_TRUE(until([&] { return !payments.empty(); }, "the payment handed to Alipay"));
    EXPECT_NE(payments.back().orderString.find("total_fee=\"16.00\""), std::string::npos) << payments.back().orderString;
    EXPECT_EQ(newestOrder().at("cash"), "13.00") << "nothing is taken before the payment completes";
    finishInAlipay();
    ASSERT_TRUE(shows(text("下单成功")));

    const std::string order = newestOrderId();
    auto stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("status"), 30);
    EXPECT_EQ(stored.at("cash"), "0.00");
    EXPECT_EQ(stored.at("wallet"), "20.00") << "the payment detail offers no part of the bonus wallet";
    ASSERT_EQ(stored.at("payments").as_array().size(), 1u);
    EXPECT_EQ(stored.at("payments").at(0).at("amount"), "16.00");

    openOrderDetail(order);
    cancelFromTheDetail("下错单了");
    ASSERT_TRUE(shows(text("退单成功")));
    stored = control("/sandbox/orders/" + order);
    EXPECT_EQ(stored.at("status"), 90);
    EXPECT_EQ(stored.at("cash"), "13.00") << "the balance's share comes back to it; Alipay's goes back through Alipay";
}

INSTANTIATE_TEST_SUITE_P(EachWay, SandboxPaymentRoadTest,
                         ::testing::Values(PaymentCase{"支付宝支付", 1, "100.00"}, PaymentCase{"微信支付", 2, "100.00"},
                                           PaymentCase{"余额支付", 0, "71.00"}),
                         paymentName);

}  // namespace
}  // namespace sandboxtest
