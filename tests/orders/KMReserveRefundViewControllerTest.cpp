/*
 * Tests the reserve refund screen, built from a terms object, an order id and a reason. The screen
 * shows the order amount, fee share and refund amount, opens the agreement page, and posts the
 * refund route. open pushes a plain screen first, so the tests can tell when the refund page pops
 * back. A confirmed refund later resets the stack to the home and selects its orders tab.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "app/KMHomeViewController.h"
#include "app/KMSideContactViewController.h"
#include "orders/KMItemView.h"
#include "orders/KMReserveRefundViewController.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using accounttest::Pairs;
using harness::text;

constexpr const char* kRefundRoute = "third_party/api/order/refund";

class KMReserveRefundViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // The default terms carry all five keys; tests pass "{}" to see the fallbacks. The id "31" and
    // the reason given here must come back as the refund request's parameters.
    std::shared_ptr<KMReserveRefundViewController> open(const char* dict = R"({
            "order_amount_desc": "¥100.00", "refund_rate": 0.2, "order_refund_amount_desc": "¥80.00",
            "reserve_refund_rule": "服务前2小时内取消收取20%", "reserve_refund_protocol": "https://m.example.cn/agreement"})") {
        // The plain screen goes underneath, so leaving the refund page uncovers it.
        push(below);
        auto page = KMReserveRefundViewController::create(boost::json::parse(dict).as_object(), "31", "时间有变");
        push(page);
        return page;
    }

    std::shared_ptr<ui::ViewController> below = ui::make<ui::ViewController>();
};

// rateText turns the rate into a whole percent. 12.5% shows as 12% and 15.5% as 16%, the even
// neighbour in each case. A rate sent as text is read as a number, and a missing rate shows 0%.
TEST_F(KMReserveRefundViewControllerTest, TheFeeShareIsAWholePercentRoundedHalfToEven) {
    struct Case {
        const char* dict;
        const char* shown;
    };
    const Case cases[] = {
        {R"({"refund_rate": 0.2})", "20%"},     {R"({"refund_rate": 1})", "100%"},
        {R"({"refund_rate": 0.125})", "12%"},   {R"({"refund_rate": 0.155})", "16%"},
        {R"({"refund_rate": "0.3"})", "30%"},   {R"({})", "0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dict);
        EXPECT_EQ(KMReserveRefundViewController::rateText(boost::json::parse(c.dict).as_object()), c.shown);
    }
}

TEST_F(KMReserveRefundViewControllerTest, ShowsTheServersTermsAsSent) {
    auto page = open();
    EXPECT_EQ(page->title(), "退款详情");
    EXPECT_EQ(page->orderAmountView->mainLabel->text(), "¥100.00");
    EXPECT_EQ(page->orderRefundView->mainLabel->text(), "20%");
    EXPECT_EQ(page->orderRefundAmountView->mainLabel->text(), "¥80.00");
    // The last row hides its divider line.
    EXPECT_TRUE(page->orderRefundAmountView->colorLine->hidden);
    EXPECT_TRUE(tester.find(text("服务前2小时内取消收取20%")));
    EXPECT_EQ(page->scrollView->contentSize().height, 387);

    // The agreement link opens a bridged web page at the protocol URL exactly as sent.
    ASSERT_TRUE(tester.tap(text("详细请查询预约服务协议"))) << tester.lastError();
    env.advance(1);
    const auto agreement = std::dynamic_pointer_cast<KMBridgedWebViewController>(app->navigation->topViewController());
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->url, "https://m.example.cn/agreement");
}

TEST_F(KMReserveRefundViewControllerTest, MissingKeysLeaveEmptyRows) {
    auto page = open("{}");
    EXPECT_EQ(page->orderAmountView->mainLabel->text(), "");
    EXPECT_EQ(page->orderRefundView->mainLabel->text(), "0%");
    EXPECT_EQ(page->orderRefundAmountView->mainLabel->text(), "");
}

// Cancelling pops back to the screen below and posts nothing.
TEST_F(KMReserveRefundViewControllerTest, CancellingTheRefundSendsNothing) {
    open();
    ASSERT_TRUE(tester.tap(text("取消退款")));
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), below);
    EXPECT_EQ(sentCount(kRefundRoute), 0u);
}

// While the refund request is open the busy indicator shows and a second tap sends nothing. An
// error answer toasts its message and leaves the page up, so the next tap sends again.
TEST_F(KMReserveRefundViewControllerTest, AFailedRefundKeepsThePageForAnotherTry) {
    auto page = open();
    ASSERT_TRUE(tester.tap(text("确定退款")));
    EXPECT_TRUE(busy());
    EXPECT_EQ(lastParams(kRefundRoute), (Pairs{{"id", "31"}, {"reason", "时间有变"}}));
    tester.tap(text("确定退款"));
    EXPECT_EQ(sentCount(kRefundRoute), 1u) << "one request at a time";
    answer(kRefundRoute, {{"code", 7}, {"message", "订单已开始服务"}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单已开始服务"});
    env.advance(3);
    EXPECT_EQ(app->navigation->topViewController(), page);
    ASSERT_TRUE(tester.tap(text("确定退款")));
    EXPECT_EQ(sentCount(kRefundRoute), 2u);
}

// A success toasts and resets the stack between 1.4 and 1.6 seconds after the answer, leaving only
// the home on its orders tab.
TEST_F(KMReserveRefundViewControllerTest, AConfirmedRefundShowsTheOrdersTabAMomentLater) {
    // The real home at the bottom of the stack, on its first tab.
    const auto home = KMHomeViewController::initWithSideController(ui::make<KMSideContactViewController>());
    app->navigation->setViewControllers({home}, false);
    env.advance(1);
    ASSERT_EQ(home->selectedIndex(), 0u);
    const auto onlyHome = std::vector<std::shared_ptr<ui::ViewController>>{home};

    auto page = open();
    ASSERT_TRUE(tester.tap(text("确定退款")));
    answer(kRefundRoute, {{"code", 0}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), std::vector<std::string>{"退单成功"});
    env.advance(1.4);
    EXPECT_EQ(app->navigation->topViewController(), page) << "the page stays for a moment";
    env.advance(0.2);
    EXPECT_EQ(app->navigation->viewControllers(), onlyHome);
    EXPECT_EQ(home->selectedIndex(), 1u) << "the orders tab";

    // The order is gone whatever the user does meanwhile: the orders tab shows all the same.
    home->setSelectedIndex(0);
    open();
    ASSERT_TRUE(tester.tap(text("确定退款")));
    answer(kRefundRoute, {{"code", 0}});
    ASSERT_TRUE(tester.back());
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), below);
    env.advance(0.6);
    EXPECT_EQ(app->navigation->viewControllers(), onlyHome);
    EXPECT_EQ(home->selectedIndex(), 1u);
}

}  // namespace
