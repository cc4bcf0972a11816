/*
 * Tests the online pay screen in two modes. In "order" mode it loads the pay detail by id and
 * works out the due from the price, deposit and bonus toggles. In "add" mode it takes an
 * added-service model, always uses the balance and counts down remain_seconds. A pay button sends
 * a prepay request whose answer hands off to the Alipay or WeChat fake. Then a payment result or a
 * return to the app starts a paid check, whose answer leads to the success page, a timeout alert,
 * a reload or staying put. Checks run one at a time, so a result that comes mid-check waits for
 * that check and any reload it causes.
 */
#include "payment/KMOnlinePayViewController.h"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMUIKit/KMAlertView.h"
#include "payment/KMPayOrderAdditionalViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using accounttest::Pairs;
using harness::text;

// The routes: pay detail for order mode, prepay for the third-party apps, cash pay for the
// balance, the paid check, and the added-service info reload.
constexpr const char* kPayDetail = "order/order_pay_detail";
constexpr const char* kPrepay = "pay/valueadd_prepay";
constexpr const char* kCashPay = "third_party/api/pay/third_pay_valueadd_prepay_cash";
constexpr const char* kPaidCheck = "order/order_ispayed";
constexpr const char* kValueaddInfo = "third_party/api/order/valueadd_pay_info";

// Price, deposit (despoite_money) and bonus (use_wallet) are sent as text; the agreement's desc
// and url feed the agreement button.
boost::json::object payDetail(const char* price, const char* deposit, const char* bonus) {
    return {{"code", 0},
            {"pay_detail",
             {{"orderid", 77},
              {"ordernum", "KM0077"},
              {"server_items_desc", "外观清洗"},
              {"price", price},
              {"despoite_money", deposit},
              {"use_wallet", bonus},
              {"buy_agrement", {{"desc", "《洁途购买协议》"}, {"url", "https://m.example/agreement"}}}}}};
}

// remain_seconds drives the count-down, and value_adds_id later goes with the paid check.
boost::json::object valueaddAnswer(int remainSeconds) {
    return {{"code", 0},           {"orderid", "77"},         {"ordernum", "KM0077"},  {"ordercar", "白色大众"},
            {"value_adds_name", "打蜡"}, {"value_adds_price", "40"}, {"cash_balance_total", "15.5"},
            {"value_adds_id", "va9"}, {"remain_seconds", remainSeconds}};
}

// The model is decoded from the same answer the added-service reload route returns, so opening by
// model and reloading see the same data.
std::shared_ptr<KMProValueaddSelectDiscountModel> valueaddModel(int remainSeconds) {
    auto model = std::make_shared<KMProValueaddSelectDiscountModel>();
    model->decdeResponseData(valueaddAnswer(remainSeconds));
    return model;
}

class OnlinePayTest : public accounttest::AccountScreenTest {
protected:
    // Registers an app id with the WeChat fake before each test.
    OnlinePayTest() { sdk::WeChat::shared().registerApp("wxown"); }

    // The order mode, opened by id, with the pay detail answered.
    void openOrder(const char* price = "30", const char* deposit = "10.5", const char* bonus = "5") {
        screen = KMOnlinePayViewController::create();
        screen->orderid = "77";
        screen->payType = "order";
        // Order type 10 is expected to reach the success page.
        screen->orderType = 10;
        push(screen);
        answer(kPayDetail, payDetail(price, deposit, bonus));
    }
    // The added-service mode with the answer given by the opener; the clock has not moved yet.
    void openAdded(int remainSeconds) {
        screen = KMOnlinePayViewController::create();
        screen->orderid = "77";
        screen->payType = "add";
        screen->orderValueaddPayModel = valueaddModel(remainSeconds);
        // No request is answered here, because the opener supplies the model; the count-down
        // starts as the screen shows.
        app->navigation->pushViewController(screen, true);
    }
    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(tester.tap(view)) << tester.lastError() << "\n" << tester.tree();
        // Running until idle lets all work queued by the tap finish.
        env.runUntilIdle();
    }
    // Alipay is chosen and the server prepares the payment.
    void handOffToAlipay() {
        tapView(screen->alipay);
        // Platform 1 with an Alipay order string hands off, and payManager is held while the app
        // waits for a result.
        answer(kPrepay, {{"code", 0}, {"platformid", 1}, {"alipay", "order-string-77"}});
        ASSERT_TRUE(screen->payManager);
    }
    // The user switches to another app and back, without a payment result.
    static void returnToTheApp() {
        // Going to the background and back without a result is what schedules the half-second
        // check.
        ui::Application::shared().moveToBackground();
        ui::Application::shared().returnToForeground();
    }
    std::shared_ptr<ui::ViewController> top() const { return app->navigation->topViewController(); }
    bool timeoutAlertShown() const { return tester.has(text("追加服务的支付已超时，请您联系技师重新追加服务")); }

    std::shared_ptr<KMOnlinePayViewController> screen;
};

// A short deposit gives price − deposit − bonus, and the used text is the deposit as sent: 30 −
// 10.5 − 5 = 14.50. A covering deposit gives a due of 0.00, shows the balance button and uses what
// the bonus leaves: 30 − 5 = 25.00, or the price as sent without bonus. 20.1 − 10.2 = 9.9 shows
// 9.90 with no float residue. A bonus of 40 alone covers 30, so 0.00 is used.
TEST_F(OnlinePayTest, TheDueFollowsTheTogglesInWholeFen) {
    struct Case {
        const char* name;
        const char* price;
        const char* deposit;
        const char* bonus;
        bool depositOn;
        bool bonusOn;
        const char* due;
        const char* used;   // nullptr: hidden
        bool balanceButton;
    };
    const Case cases[] = {
        {"deposit short", "30", "10.5", "5", true, true, "14.50元", "(使用:10.5元)", false},
        {"deposit covers with bonus", "30", "40", "5", true, true, "0.00元", "(使用:25.00元)", true},
        {"deposit covers without bonus", "30", "40", "5", true, false, "0.00元", "(使用:30元)", true},
        {"deposit off, bonus on", "30", "10.5", "5", false, true, "25.00元", nullptr, false},
        {"neither", "30", "10.5", "5", false, false, "30元", nullptr, false},
        {"exact cover", "20.1", "9.9", "10.2", true, true, "0.00元", "(使用:9.90元)", true},
        {"no bonus", "30", "10.5", "0", true, true, "19.50元", "(使用:10.5元)", false},
        {"bonus alone covers", "30", "10", "40", true, true, "0.00元", "(使用:0.00元)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOrder(c.price, c.deposit, c.bonus);
        // The deposit starts on; tapping its toggle turns it off.
        if (!c.depositOn) tapView(screen->selectWallet);
        // The bonus toggle is called directly, since its row may be collapsed.
        if (!c.bonusOn) screen->isSelectBonusAction();
        EXPECT_EQ(screen->needPay->text(), c.due);
        EXPECT_EQ(screen->useWallet->hidden, c.used == nullptr);
        if (c.used) {
            EXPECT_EQ(screen->useWallet->text(), c.used);
        }
        EXPECT_EQ(screen->walletPay->hidden, !c.balanceButton);
        EXPECT_EQ(screen->orderAmount->text(), std::string(c.price) + "元");
        EXPECT_EQ(screen->selectWallet->isSelected(), c.depositOn);
        // Leaving the screen and letting time pass clears it before the next case opens a new one.
        screen->viewWillPopback();
        env.advance(1);
    }
}

// A zero bonus collapses its row, so the block below sits at 160 instead of 200, and later toggles
// do not move it again. Unticking the agreement disables and greys all three pay buttons, so a tap
// sends no prepay; ticking it again restores them.
TEST_F(OnlinePayTest, AZeroBonusClosesItsRowOnceAndTheAgreementGatesThePayButtons) {
    openOrder("30", "10.5", "0");
    const double top = screen->isUseBonesView->frame().y();
    EXPECT_EQ(top, 160);
    screen->isSelectBonusAction();
    screen->isSelectBonusAction();
    EXPECT_EQ(screen->isUseBonesView->frame().y(), top) << "moved on the first showing only";
    EXPECT_EQ(screen->agreementDetail->currentTitle(), "《洁途购买协议》");

    tapView(screen->selectAgreement);
    EXPECT_FALSE(screen->selectAgreement->isSelected());
    for (const auto& button : {screen->alipay, screen->weChatPay, screen->walletPay}) {
        EXPECT_FALSE(button->userInteractionEnabled);
        EXPECT_EQ(button->backgroundColor(), ui::Color::white(0.9333));
    }
    EXPECT_FALSE(tester.tap(screen->alipay));
    EXPECT_EQ(sentCount(kPrepay), 0u);

    tapView(screen->selectAgreement);
    EXPECT_TRUE(screen->alipay->userInteractionEnabled);
    EXPECT_EQ(screen->walletPay->backgroundColor(), ui::Color::rgba(0.29, 0.68, 0.55));
}

// With a bonus of 5 the block sits at 200 and the toggle moves the due between 19.50 and 14.50. A
// check answer of 3 reloads the detail, and the reloaded bonus of 0 collapses the row, but the
// toggle stays on, so the due is 30 − 10.5 = 19.50.
TEST_F(OnlinePayTest, AReloadWithoutTheBonusOfTheFirstLoadClosesTheBonusRow) {
    openOrder("30", "10.5", "5");
    EXPECT_EQ(screen->isUseBonesView->frame().y(), 200);
    EXPECT_EQ(screen->bonusLabel->text(), "5元");
    // The bonus row is open: its toggle takes the bonus off and puts it on again.
    tapView(screen->useBonus);
    EXPECT_EQ(screen->needPay->text(), "19.50元");
    tapView(screen->useBonus);
    EXPECT_EQ(screen->needPay->text(), "14.50元");

    // The paid check finds the order still due and reloads it: the bonus is gone, its toggle still on.
    screen->checkPayState();
    answer(kPaidCheck, {{"code", 0}, {"result", 3}});
    answer(kPayDetail, payDetail("30", "10.5", "0"));
    EXPECT_EQ(screen->needPay->text(), "19.50元");
    EXPECT_EQ(screen->isUseBonesView->frame().y(), 160) << "the block covers the bonus row";
    EXPECT_FALSE(tester.tap(screen->useBonus)) << "no old bonus row to use";

    screen->checkPayState();
    answer(kPaidCheck, {{"code", 0}, {"result", 3}});
    answer(kPayDetail, payDetail("30", "10.5", "0"));
    EXPECT_EQ(screen->isUseBonesView->frame().y(), 160) << "moved once";
}

// A failed pay detail load toasts the message and shows the home one second later, but not after
// 0.9.
TEST_F(OnlinePayTest, AFailedLoadOfTheOrderShowsTheMessageAndOpensTheOrdersASecondLater) {
    screen = KMOnlinePayViewController::create();
    screen->orderid = "77";
    screen->payType = "order";
    push(screen);
    EXPECT_EQ(lastParams(kPayDetail), (Pairs{{"orderid", "77"}}));
    EXPECT_TRUE(busy());
    answer(kPayDetail, {{"code", 500}, {"message", "订单不存在"}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单不存在"});
    env.advance(0.9);
    EXPECT_EQ(top(), screen);
    env.advance(0.1);
    EXPECT_EQ(top(), app->home) << tester.tree();
}

// Result "9000" drops payManager at once, and the check goes out one second later with only the
// order id. A success answer toasts its desc. A later notification or return sends no further
// check, and the stack holds one success page carrying the order number and order type.
TEST_F(OnlinePayTest, AnAlipayPaymentIsCheckedASecondAfterItsResultAndOpensTheSuccessPageOnce) {
    openOrder();
    handOffToAlipay();
    // Both toggles start on, so the deposit and wallet flags are sent as "1".
    EXPECT_EQ(lastParams(kPrepay), (Pairs{{"orderid", "77"}, {"pay_platform", "1"}, {"use_deposit_money", "1"}, {"use_wallet", "1"}}));
    ASSERT_EQ(sdk::Alipay::shared().payments().size(), 1u);
    EXPECT_EQ(sdk::Alipay::shared().payments()[0].orderString, "order-string-77");

    ASSERT_TRUE(sdk::Alipay::shared().finishInPage("9000"));
    env.advance(0.9);
    EXPECT_EQ(sentCount(kPaidCheck), 0u);
    EXPECT_FALSE(screen->payManager) << "dropped at the result";
    env.advance(0.1);
    ASSERT_EQ(sentCount(kPaidCheck), 1u);
    EXPECT_EQ(lastParams(kPaidCheck), (Pairs{{"orderid", "77"}}));
    answer(kPaidCheck, {{"code", 0}, {"result", 1}, {"desc", "支付成功"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付成功"});

    // A late result and a return change nothing now.
    base::NotificationCenter::defaultCenter().post("ali_pay_response",
                                                   std::make_shared<boost::json::object>(sdk::Alipay::result("9000", "")));
    returnToTheApp();
    env.advance(3);
    EXPECT_EQ(sentCount(kPaidCheck), 1u);
    const auto stack = app->navigation->viewControllers();
    ASSERT_EQ(stack.size(), 3u) << "one success page";
    const auto page = std::dynamic_pointer_cast<KMPayOrderViewController>(stack.back());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->orderPayDtail);
    EXPECT_EQ(page->orderPayDtail->ordernum, "KM0077");
    EXPECT_EQ(page->orderType, 10);
}

// A return without a result checks after half a second and shows busy. A second return during that
// check sends nothing, and answer 4 leaves the screen on top.
TEST_F(OnlinePayTest, AReturnWithoutAResultIsCheckedHalfASecondLater) {
    openOrder();
    handOffToAlipay();
    returnToTheApp();
    env.advance(0.5);
    EXPECT_EQ(sentCount(kPaidCheck), 1u);
    EXPECT_TRUE(busy());
    returnToTheApp();
    env.advance(1);
    EXPECT_EQ(sentCount(kPaidCheck), 1u) << "one check at a time";
    answer(kPaidCheck, {{"code", 0}, {"result", 4}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(top(), screen);
}

// A return's check is open when the Alipay result arrives. The result's own check waits for that
// answer, and for the reload if the answer is 3. It is not sent at all when the running check
// already settles things (paid, or a failure that leads home). The reload's failure also leads
// home without the timeout alert.
TEST_F(OnlinePayTest, AResultWhileACheckRunsIsCheckedAfterThatCheckAnswers) {
    const boost::json::object failed{{"code", 500}, {"message", "服务器忙"}};
    const boost::json::object reloadAnswer = payDetail("30", "10.5", "5");
    struct Case {
        const char* name;
        boost::json::object runningAnswer;
        bool answeredWithinTheSecond;
        const boost::json::object* reload;   // the amounts reloaded on a running answer of 3
        bool followUp;                       // the result's own check is sent
        bool successPage;                    // else the orders tab
    };
    const Case cases[] = {
        {"reload, answered after the second", {{"code", 0}, {"result", 3}}, false, &reloadAnswer, true, true},
        {"reload that fails", {{"code", 0}, {"result", 3}}, false, &failed, false, false},
        {"not paid, answered after the second", {{"code", 0}, {"result", 4}}, false, nullptr, true, true},
        {"not paid, answered within the second", {{"code", 0}, {"result", 4}}, true, nullptr, true, true},
        {"paid, answered after the second", {{"code", 0}, {"result", 1}, {"desc", "支付成功"}}, false, nullptr, false, true},
        {"failed, answered after the second", failed, false, nullptr, false, false},
        {"failed, answered within the second", failed, true, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOrder();
        handOffToAlipay();
        const std::size_t checks = sentCount(kPaidCheck);
        returnToTheApp();
        env.advance(0.5);
        ASSERT_EQ(sentCount(kPaidCheck), checks + 1) << "the return's check runs";

        ASSERT_TRUE(sdk::Alipay::shared().finishInPage("9000"));
        env.runUntilIdle();
        // Answering at 0.3 seconds and then letting the rest of the second pass checks that the
        // result's own one-second delay still applies.
        if (c.answeredWithinTheSecond) {
            env.advance(0.3);
            answer(kPaidCheck, c.runningAnswer);
            env.advance(0.7);
        } else {
            env.advance(1);
            EXPECT_EQ(sentCount(kPaidCheck), checks + 1) << "one check at a time";
            answer(kPaidCheck, c.runningAnswer);
        }
        if (c.reload) {
            EXPECT_EQ(sentCount(kPaidCheck), checks + 1) << "the result's check waits for the reload";
            answer(kPayDetail, *c.reload);
        }
        ASSERT_EQ(sentCount(kPaidCheck), checks + (c.followUp ? 2 : 1));
        if (c.followUp) answer(kPaidCheck, {{"code", 0}, {"result", 1}, {"desc", "支付成功"}});
        env.advance(3);
        EXPECT_EQ(sentCount(kPaidCheck), checks + (c.followUp ? 2 : 1)) << "no check after the outcome";
        if (c.successPage) {
            const auto stack = app->navigation->viewControllers();
            ASSERT_EQ(stack.size(), 3u) << "one success page";
            EXPECT_TRUE(std::dynamic_pointer_cast<KMPayOrderViewController>(stack.back()));
        } else {
            EXPECT_EQ(top(), app->home) << tester.tree();
            EXPECT_FALSE(timeoutAlertShown());
        }
        // Each case pops to the root and lets time run so no timer or check carries over.
        app->navigation->popToRootViewController(false);
        env.advance(5);
    }
}

// In add mode, a running check's answer of 3 reloads the added-service info, and the result's own
// check goes out only after that reload answers, whether it succeeds or fails. The reload restarts
// the count-down, and the new check stops it, so 40 seconds later no timeout alert shows.
TEST_F(OnlinePayTest, AnAddedPaymentsOwnCheckFollowsTheReloadOfTheRunningCheck) {
    struct Case {
        const char* name;
        boost::json::object reloadAnswer;
        const char* toast;   // nullptr: none
    };
    const Case cases[] = {
        {"reloaded", valueaddAnswer(30), nullptr},
        {"reload fails, the screen stays", {{"code", 500}, {"message", "服务器忙"}}, "服务器忙"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openAdded(30);
        handOffToAlipay();
        const std::size_t checks = sentCount(kPaidCheck);
        returnToTheApp();
        env.advance(0.5);
        ASSERT_TRUE(sdk::Alipay::shared().finishInPage("9000"));
        env.advance(1);
        answer(kPaidCheck, {{"code", 0}, {"result", 3}});
        EXPECT_EQ(sentCount(kPaidCheck), checks + 1) << "the result's check waits for the reload";
        EXPECT_TRUE(busy());

        answer(kValueaddInfo, c.reloadAnswer);
        if (c.toast) {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        }
        ASSERT_EQ(sentCount(kPaidCheck), checks + 2) << "the result's own check";
        EXPECT_TRUE(busy()) << "the indicator shows while that check runs";
        EXPECT_FALSE(screen->timer) << "the check stops the count-down the reload started";

        answer(kPaidCheck, {{"code", 0}, {"result", 4}});
        EXPECT_FALSE(busy());
        env.advance(40);
        EXPECT_FALSE(timeoutAlertShown()) << "the count-down stays stopped";
        EXPECT_EQ(sentCount(kPaidCheck), checks + 2);
        EXPECT_EQ(top(), screen);
        app->navigation->popToRootViewController(false);
        env.advance(5);
    }
}

// The answer alone decides: 1 opens the success page, 2 shows the timeout alert whose button leads
// home, 3 reloads the pay detail, 4 stays, and a failed check toasts and leads home.
TEST_F(OnlinePayTest, PaidCheckAnswersDecideWhatFollows) {
    struct Case {
        const char* name;
        bool fails;
        int result;
        bool successPage;
        bool timeoutAlert;
        bool reloads;
        bool leaves;
    };
    const Case cases[] = {
        {"paid", false, 1, true, false, false, false},  {"timed out", false, 2, false, true, false, false},
        {"reload", false, 3, false, false, true, false}, {"other", false, 4, false, false, false, false},
        {"failure", true, 0, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOrder();
        const std::size_t reloads = sentCount(kPayDetail);
        screen->checkPayState();
        if (c.fails) {
            answer(kPaidCheck, {{"code", 500}, {"message", "服务器忙"}});
            EXPECT_EQ(toasts(), std::vector<std::string>{"服务器忙"});
        } else {
            answer(kPaidCheck, {{"code", 0}, {"result", c.result}, {"desc", "结果"}});
        }
        env.advance(1);
        EXPECT_EQ(std::dynamic_pointer_cast<KMPayOrderViewController>(top()) != nullptr, c.successPage) << tester.tree();
        EXPECT_EQ(timeoutAlertShown(), c.timeoutAlert);
        EXPECT_EQ(sentCount(kPayDetail), reloads + (c.reloads ? 1 : 0));
        EXPECT_EQ(top() == app->home, c.leaves);
        if (c.timeoutAlert) {
            ASSERT_TRUE(tapAlertButton("我知道了"));
            env.advance(1);
            EXPECT_EQ(top(), app->home) << "the alert's button leaves";
        }
        // The reload is answered so no request stays open into the next case.
        if (c.reloads) answer(kPayDetail, payDetail("30", "10.5", "5"));
        app->navigation->popToRootViewController(false);
        env.advance(5);
    }
}

// The prepay is still sent with platform 2, the second parameter, but with WeChat absent its
// answer shows an alert, holds no payManager and sends no pay request.
TEST_F(OnlinePayTest, WithoutWeChatTheScreenExplainsAndStartsNothing) {
    sdk::WeChat::shared().setInstalled(false);
    openOrder();
    tapView(screen->weChatPay);
    EXPECT_EQ(lastParams(kPrepay)[1], (std::pair<std::string, std::string>{"pay_platform", "2"}));
    answer(kPrepay, {{"code", 0}, {"platformid", 2}, {"weixin", {{"appid", "wxpay1"}, {"prepayid", "p1"}}}});
    const auto alerts = ui::AlertController::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "您的微信版本过低或未安装，无法支付！");
    EXPECT_FALSE(screen->payManager);
    EXPECT_TRUE(sdk::WeChat::shared().payRequests().empty());
    alerts[0]->pressButton(0);
}

// Answers for the wrong platform, with no platform, with the wrong value types, or with an appid
// that has a space all start nothing and toast nothing. A member pointer picks which pay button
// each case taps on the same screen.
TEST_F(OnlinePayTest, PayAnswersOfAnotherPlatformOrMalformedStartNothing) {
    struct Case {
        const char* name;
        std::shared_ptr<ui::Button> KMOnlinePayViewController::*button;
        boost::json::object answer;
    };
    const Case cases[] = {
        {"WeChat data for Alipay", &KMOnlinePayViewController::alipay, {{"code", 0}, {"platformid", 2}, {"weixin", {{"appid", "wx1"}}}}},
        {"no platform", &KMOnlinePayViewController::alipay, {{"code", 0}}},
        {"Alipay info not text", &KMOnlinePayViewController::alipay, {{"code", 0}, {"platformid", 1}, {"alipay", 5}}},
        {"WeChat info not an object", &KMOnlinePayViewController::weChatPay, {{"code", 0}, {"platformid", 2}, {"weixin", "x"}}},
        {"WeChat appid no scheme", &KMOnlinePayViewController::weChatPay,
         {{"code", 0}, {"platformid", 2}, {"weixin", {{"appid", "wx pay"}}}}},
    };
    openOrder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapView((*screen).*c.button);
        answer(kPrepay, c.answer);
        EXPECT_FALSE(screen->payManager);
        EXPECT_TRUE(toasts().empty());
    }
    EXPECT_TRUE(sdk::Alipay::shared().payments().empty());
    EXPECT_TRUE(sdk::WeChat::shared().payRequests().empty());
}

// With the deposit covering the price, the balance button posts the cash route without a platform.
// Its order answer opens the success page with the order detail at once, and no paid check is
// sent.
TEST_F(OnlinePayTest, TheBalancePaymentOpensTheSuccessPageWithTheOrderAtOnce) {
    openOrder("30", "40", "5");
    tapView(screen->walletPay);
    EXPECT_EQ(lastParams(kCashPay), (Pairs{{"orderid", "77"}, {"use_deposit_money", "1"}, {"use_wallet", "1"}}));
    answer(kCashPay, {{"code", 0}, {"order", {{"ordernum", "KM0077"}, {"order_type", 20}}}});
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMPayOrderViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->orderDetail);
    EXPECT_EQ(sentCount(kPaidCheck), 0u);
}

// Add mode hides the agreement, collapses the bonus row and always uses the balance: 40 − 15.5 =
// 24.50 due. 61 seconds reads 1:01. The bonus toggle changes nothing and a prepay error toasts.
// After 61 ticks the label shows 0:00 with the timer still running, and the 62nd tick shows the
// timeout alert.
TEST_F(OnlinePayTest, AddedServicesAlwaysUseTheWalletAndCountDownFromTheAnswer) {
    openAdded(61);
    EXPECT_EQ(screen->serviceLabel->text(), "追加服务");
    EXPECT_TRUE(screen->selectAgreement->hidden);
    EXPECT_EQ(screen->isUseBonesView->frame().y(), 160);
    EXPECT_EQ(screen->needPay->text(), "24.50元");
    EXPECT_EQ(screen->useWallet->text(), "(使用:15.5元)");
    EXPECT_EQ(screen->bonusLabel->text(), "0.00元");
    EXPECT_EQ(screen->payCountdownLabel->text(), "支付剩余时间 1:01");

    screen->isSelectBonusAction();   // no say in this mode
    tapView(screen->alipay);
    EXPECT_EQ(lastParams(kPrepay), (Pairs{{"orderid", "77"}, {"pay_platform", "1"}, {"use_deposit_money", "1"}, {"use_wallet", "1"}}));
    answer(kPrepay, {{"code", 500}, {"message", "订单已关闭"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单已关闭"});

    env.advance(61);
    EXPECT_EQ(screen->payCountdownLabel->text(), "支付剩余时间 0:00");
    EXPECT_TRUE(screen->timer);
    EXPECT_FALSE(timeoutAlertShown());
    env.advance(1);
    EXPECT_TRUE(timeoutAlertShown()) << "after 62 ticks";
    ASSERT_TRUE(tapAlertButton("我知道了"));
    env.advance(1);
    EXPECT_EQ(top(), app->home);
}

// A count of zero or less shows 0:00, times out at the first tick and drops the timer.
TEST_F(OnlinePayTest, ACountOfZeroOrLessTimesOutAtTheFirstTick) {
    for (int remain : {0, -5}) {
        SCOPED_TRACE(remain);
        openAdded(remain);
        EXPECT_EQ(screen->payCountdownLabel->text(), "支付剩余时间 0:00");
        env.advance(1);
        EXPECT_TRUE(timeoutAlertShown());
        EXPECT_FALSE(screen->timer);
        ASSERT_TRUE(tapAlertButton("我知道了"));
        env.advance(1);
    }
}

// An integer id becomes the text "77". Without a model, add mode first loads the added-service
// info with auto_discount "0", and the count-down starts only with that answer. A check stops it,
// sends value_adds_id, and on success opens the added-service success page sharing the same model.
TEST_F(OnlinePayTest, AnAddedPaymentOpenedByIdLoadsItsAnswerFirst) {
    screen = KMOnlinePayViewController::create();
    screen->setInitData({{"id", 77}, {"type", "add"}});
    EXPECT_EQ(screen->orderid, "77");
    push(screen);
    EXPECT_FALSE(screen->timer);
    EXPECT_EQ(lastParams(kValueaddInfo), (Pairs{{"orderid", "77"}, {"auto_discount", "0"}}));
    answer(kValueaddInfo, valueaddAnswer(30));
    EXPECT_EQ(screen->payCountdownLabel->text(), "支付剩余时间 0:30");
    EXPECT_TRUE(screen->timer);

    screen->checkPayState();
    EXPECT_FALSE(screen->timer) << "the check stops the count-down";
    EXPECT_EQ(lastParams(kPaidCheck), (Pairs{{"orderid", "77"}, {"value_adds_id", "va9"}}));
    answer(kPaidCheck, {{"code", 0}, {"result", 1}, {"desc", "ok"}});
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMPayOrderAdditionalViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->valueaddModel, screen->orderValueaddPayModel);
}

// Going back during the count-down stops the timer and shows the home.
TEST_F(OnlinePayTest, BackDuringTheCountDownStopsItAndOpensTheOrders) {
    openAdded(30);
    ASSERT_TRUE(screen->timer);
    ASSERT_TRUE(tester.back());
    env.advance(1);
    EXPECT_FALSE(screen->timer);
    EXPECT_EQ(top(), app->home);
}

TEST(OnlinePayTimeTest, TimesReadAsMinutesAndTwoDigitSeconds) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // Minutes are unpadded and seconds take two digits, so 125 reads 2:05; a negative count reads
    // 0:00.
    const Case cases[] = {{0, "0:00"}, {9, "0:09"}, {10, "0:10"}, {61, "1:01"}, {125, "2:05"}, {-3, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(KMOnlinePayViewController::getTime(c.seconds), c.shown) << c.seconds;
}

// A text id is kept as it is, and the screen's identifier is "order_pay".
TEST_F(OnlinePayTest, PageDataTakesTheIdAsTextOrInteger) {
    auto page = KMOnlinePayViewController::create();
    page->setInitData({{"id", "88"}, {"type", "order"}});
    EXPECT_EQ(page->orderid, "88");
    EXPECT_EQ(page->payType, "order");
    EXPECT_EQ(KMOnlinePayViewController::viewControllerIdentify(), "order_pay");
}

}  // namespace
