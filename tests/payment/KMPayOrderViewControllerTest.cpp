/*
 * Tests the page shown after an order is placed or paid. The page is either given a decoded order
 * detail, which it shows at once, or given only a payment detail, which it shows until it fetches
 * the full order by id and redraws. Both paths build the same answer with orderAnswer, so the page
 * should look the same either way. The tests also check the layout for each order type, the
 * title's time styling, how load failures are handled, share reporting, the back button and the
 * page for an added service.
 */
#include "payment/KMPayOrderViewController.h"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <memory>
#include <string>

#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "payment/KMPayOrderAdditionalViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/Application.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using accounttest::Pairs;
using harness::text;

// kDetail is the path the page requests the full order from. kShareReport is the path it reports a
// finished share to.
constexpr const char* kDetail = "third_party/api/order/detail";
constexpr const char* kShareReport = "order/share/success";
// 2026-06-01 14:05 and 16:30 in the phone's zone (UTC+8).
constexpr double kArrival = testsupport::TaskEnvironment::kStartWallTime + 6 * 3600 + 5 * 60;
constexpr double kEta = testsupport::TaskEnvironment::kStartWallTime + 8 * 3600 + 30 * 60;
// 2016-05-03 09:00 and 11:00 in the phone's zone.
constexpr double kReserveBegin = 1462237200;
constexpr double kReserveEnd = 1462244400;

// Builds a successful order answer with code 0. It is used both to decode a model directly and as
// the network reply to kDetail. The type chooses the layout: 10 gives the wash layout and 20 gives
// the reservation layout.
boost::json::object orderAnswer(int type) {
    return {{"code", 0},
            {"order",
             {{"ordernum", "KM0077"},
              {"order_type", type},
              {"server_items_desc", "外观清洗"},
              {"car", {{"model", "朗逸"}, {"plate", "京A12345"}}},
              {"eta", kEta},
              {"eta_begin", kArrival},
              {"reserve_time_begin", kReserveBegin},
              {"reserve_time_end", kReserveEnd},
              {"share", {{"btn", "分享得红包"}, {"msg", "我刚下了一单"}, {"url", "https://m.example/s/77"}}}}}};
}

std::shared_ptr<KMOrderDetailModel> order(int type) {
    auto model = std::make_shared<KMOrderDetailModel>();
    model->decdeResponseData(orderAnswer(type));
    return model;
}

class PayOrderTest : public accounttest::AccountScreenTest {
protected:
    // Sets orderDetail and orderType before push, so the page lays itself out from the decoded
    // order as it loads.
    std::shared_ptr<KMPayOrderViewController> openWithOrder(int type) {
        auto page = KMPayOrderViewController::create();
        page->orderDetail = order(type);
        page->orderType = type;
        push(page);
        return page;
    }
    // Gives the page only a payment detail. orderid 77 becomes the id the page sends to kDetail,
    // and no car is set, so the car label stays empty until the order arrives.
    std::shared_ptr<KMPayOrderViewController> openAfterPayment(int type) {
        auto detail = std::make_shared<KMOrderPayDetailModel>();
        detail->orderid = 77;
        detail->ordernum = "KM0077";
        detail->server_items_desc = "外观清洗";
        auto page = KMPayOrderViewController::create();
        page->orderPayDtail = detail;
        page->orderType = type;
        push(page);
        return page;
    }
    std::shared_ptr<ui::ViewController> top() const { return app->navigation->topViewController(); }
};

TEST_F(PayOrderTest, AWashOrderShowsTheArrivalWithTheTimeInGreenBold) {
    auto page = openWithOrder(10);
    EXPECT_EQ(page->title(), "下单成功");
    EXPECT_TRUE(page->orderRemindView->hidden);
    EXPECT_FALSE(page->orderRemindLabel->hidden);
    EXPECT_TRUE(page->orderSubTitle->hidden);
    // The heading view keeps its place and the share reminder view moves up, because a wash order
    // hides the sub-title and the reminder view.
    EXPECT_EQ(page->orderTitleView->frame().y(), 0);
    EXPECT_EQ(page->orderDetailView->frame().y(), 100);
    EXPECT_EQ(page->orderShareRemindView->frame(), (ui::Rect{0, 270, 320, 105})) << "up 45 and 45 taller";

    EXPECT_EQ(page->orderNumberLabel->text(), "KM0077");
    EXPECT_EQ(page->orderCarType->text(), "朗逸[京A12345]");
    EXPECT_EQ(page->orderServerItemLabel->text(), "外观清洗");
    EXPECT_EQ(page->orderTimeLabel->text(), "2026-06-01 16:30:00");
    const auto& heading = page->orderTitle->attributedText();
    // The heading is five characters, then the five-character time, then the rest. So indices 5 to
    // 9 carry the green bold style, and indices 4 and 10 on either side stay black.
    EXPECT_EQ(heading.string(), "洗车员预计14:05到达开始服务");
    const auto time = heading.attributesAt(5);
    EXPECT_EQ(time.color, KMKit::colorWithHexString("#50AD8DFF"));
    EXPECT_EQ(time.font, ui::Font::boldSystem(17));
    EXPECT_EQ(heading.attributesAt(9).color, time.color);
    EXPECT_EQ(heading.attributesAt(10).color, ui::Color::blackColor());
    EXPECT_EQ(heading.attributesAt(4).color, ui::Color::blackColor());
    // The button title comes from the order's share.btn.
    EXPECT_EQ(page->finishedButton->currentTitle(), "分享得红包");
}

TEST_F(PayOrderTest, AReservationShowsItsWindow) {
    auto page = openWithOrder(20);
    EXPECT_EQ(page->title(), "预约成功");
    EXPECT_TRUE(page->orderRemindLabel->hidden);
    EXPECT_FALSE(page->orderRemindView->hidden);
    EXPECT_EQ(page->orderTitle->text(), "您的服务预约成功");
    EXPECT_EQ(page->orderServerTitle->text(), "预约项目");
    EXPECT_EQ(page->orderTimeTitle->text(), "预约时间");
    // The reservation window is built from reserve_time_begin and reserve_time_end, not from eta.
    EXPECT_EQ(page->orderTimeLabel->text(), "2016-05-03 09:00-11:00");
}

TEST_F(PayOrderTest, AfterAPaymentThePayDetailShowsForTwoSecondsThenTheOrder) {
    auto page = openAfterPayment(10);
    EXPECT_EQ(page->orderNumberLabel->text(), "KM0077");
    EXPECT_EQ(page->orderCarType->text(), "");
    // Until the order arrives, the button shows its default title and the busy indicator is up.
    EXPECT_EQ(page->finishedButton->currentTitle(), "分享");
    EXPECT_TRUE(busy());
    env.advance(0.9);   // the page came in 1 s ago
    // The request goes out only when the 1 s total is reached. Together with the second the page
    // took to come in, that makes two seconds.
    EXPECT_EQ(sentCount(kDetail), 0u);
    env.advance(0.1);
    ASSERT_EQ(sentCount(kDetail), 1u);
    // The id parameter is the pay detail's numeric orderid, sent as text.
    EXPECT_EQ(lastParams(kDetail), (Pairs{{"id", "77"}}));
    answer(kDetail, orderAnswer(10));
    EXPECT_FALSE(busy());
    EXPECT_EQ(page->orderCarType->text(), "朗逸[京A12345]");
    EXPECT_EQ(page->finishedButton->currentTitle(), "分享得红包");
    EXPECT_EQ(page->orderTitle->text(), "洗车员预计14:05到达开始服务");
}

// With order type 0 the page has no title until the order loads. It then takes order_type from the
// answer and uses the matching layout.
TEST_F(PayOrderTest, APageWithoutAKnownTypeTakesTheLoadedOrdersOnce) {
    auto page = openAfterPayment(0);
    EXPECT_EQ(page->title(), "");
    env.advance(1);
    answer(kDetail, orderAnswer(20));
    EXPECT_EQ(page->title(), "预约成功");
    EXPECT_EQ(page->orderTimeLabel->text(), "2016-05-03 09:00-11:00");
    EXPECT_EQ(page->orderType, 20);
}

TEST_F(PayOrderTest, AFailedLoadKeepsThePayDetail) {
    auto page = openAfterPayment(10);
    env.advance(1);
    // Any nonzero code counts as a failure: the message is shown as a toast and the page keeps
    // showing the pay detail.
    answer(kDetail, {{"code", 404}, {"message", "订单不存在"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单不存在"});
    EXPECT_EQ(page->finishedButton->currentTitle(), "分享");
    EXPECT_FALSE(busy());
}

// The test goes through the share flow twice, first with a cancelled response (-2) and then with a
// successful one (0). Only the second sends a report, and it carries the order number.
TEST_F(PayOrderTest, OnlyASuccessfulShareIsReported) {
    // The app is registered with WeChat first so the share sheet can offer the WeChat targets.
    sdk::WeChat::shared().registerApp("wxown");
    auto page = openWithOrder(10);
    for (const int errCode : {-2, 0}) {
        SCOPED_TRACE(errCode);
        ASSERT_TRUE(tester.tap(page->finishedButton));
        env.advance(1);
        ASSERT_TRUE(page->shareSheet);
        ASSERT_TRUE(tester.tap(text("分享朋友圈")));
        env.advance(1);
        EXPECT_EQ(sdk::WeChat::shared().shareRequests().back().webpageUrl, "https://m.example/s/77");
        EXPECT_EQ(sdk::WeChat::shared().shareRequests().back().title, "我刚下了一单");
        auto& application = ui::Application::shared();
        // Going to the background and back again is when the sheet is dropped, before the WeChat
        // response notification is posted.
        application.moveToBackground();
        application.returnToForeground();
        EXPECT_FALSE(page->shareSheet) << "dropped at the first report";
        auto response = std::make_shared<sdk::WXSendMessageResp>();
        response->errCode = errCode;
        base::NotificationCenter::defaultCenter().post("wx_share_response_notification", response);
    }
    ASSERT_EQ(sentCount(kShareReport), 1u);
    EXPECT_EQ(lastParams(kShareReport), (Pairs{{"order_numb", "KM0077"}}));
}

// Back on the order page, and back on the added-service page, both leave the home screen on top.
TEST_F(PayOrderTest, BackOnEitherPageOpensTheOrders) {
    openWithOrder(10);
    ASSERT_TRUE(tester.back());
    env.advance(1);
    EXPECT_EQ(top(), app->home);

    auto added = KMPayOrderAdditionalViewController::create();
    push(added);
    ASSERT_TRUE(tester.back());
    env.advance(1);
    EXPECT_EQ(top(), app->home);
}

// Each label joins a fixed prefix with the matching valueaddModel field.
TEST_F(PayOrderTest, TheAddedServicePageNamesOrderCarAndServices) {
    auto page = KMPayOrderAdditionalViewController::create();
    page->valueaddModel = std::make_shared<KMProValueaddSelectDiscountModel>();
    page->valueaddModel->ordernum = "KM0077";
    page->valueaddModel->ordercar = "白色大众";
    page->valueaddModel->value_adds_name = "打蜡";
    push(page);
    EXPECT_EQ(page->title(), "支付成功");
    EXPECT_TRUE(tester.has(text("追加服务已支付成功!")));
    EXPECT_EQ(page->orderNumLabel->text(), "订单编号: KM0077");
    EXPECT_EQ(page->orderCarLabel->text(), "服务车辆: 白色大众");
    EXPECT_EQ(page->orderAdditionalLabel->text(), "追加项目: 打蜡");
    EXPECT_EQ(page->orderAdditionalLabel->frame(), (ui::Rect{15, 137, 290, 40}));
}

}  // namespace
