/*
 * Tests the page bridge's "pay" action from the page's side: ask() sends a request, takeAnswers()
 * collects what the page got back, and the fake Alipay and WeChat libraries stand in for the
 * payment applications. A payment started through the bridge stays unanswered until its library
 * finishes. It is then answered with a success envelope whose data.result carries the outcome, and
 * the web view is put back in the foreground. Unknown or missing types get no answer at all. Data
 * of the wrong kind is answered with result false without reaching either library.
 */
#include "payment/KMPayBridgeAction.h"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <functional>

#include "platform/base/NotificationCenter.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/AlertController.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

const boost::json::object kWeChatPayment{{"appid", "wxpay0123"},  {"partnerid", "1900000109"},
                                         {"prepayid", "wx2014"},  {"noncestr", "5K8264ILTKCH16CQ"},
                                         {"timestamp", "1412000000"}, {"package", "Sign=WXPay"},
                                         {"sign", "C380BEC2BFD727A4"}};

class KMPayBridgeActionTest : public bridgetest::BridgeActionTest {
protected:
    // Alipay takes its data as one order string, unlike WeChat's object.
    void payWithAlipay() { ask("pay", boost::json::object{{"type", "alipay"}, {"data", "partner=\"2088\"&sign=\"abc\""}}); }
    // Stands in for the WeChat application replying: a WXPayResp is posted under
    // "wx_pay_response", and the cases below pair errCode 0 with result true and -2 with false.
    static void returnFromWeChat(int errCode) {
        auto response = std::make_shared<sdk::WXPayResp>();
        response->errCode = errCode;
        base::NotificationCenter::defaultCenter().post("wx_pay_response", response);
    }
};

TEST_F(KMPayBridgeActionTest, APaymentIsAnsweredWithItsResultAndThePageIsShownAgain) {
    struct Case {
        const char* name;
        std::function<void()> pay;
        std::function<void()> finish;
        bool result;
    };
    // All cases run on one fixture without reset, so the fake libraries keep every payment; the
    // count checks after the loop depend on there being two Alipay and two WeChat cases here.
    const Case cases[] = {
        {"Alipay paid", [&] { payWithAlipay(); }, [] { sdk::Alipay::shared().finishInPage("9000"); }, true},
        {"Alipay cancelled", [&] { payWithAlipay(); }, [] { sdk::Alipay::shared().finishInPage("6001"); }, false},
        {"WeChat paid", [&] { ask("pay", boost::json::object{{"type", "weixin"}, {"data", kWeChatPayment}}); },
         [] { returnFromWeChat(0); }, true},
        {"WeChat failed", [&] { ask("pay", boost::json::object{{"type", "weixin"}, {"data", kWeChatPayment}}); },
         [] { returnFromWeChat(-2); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.pay();
        // Setting the web view to background first makes the check at the end of the loop show
        // that the action itself brought it back.
        webView()->setForgroundModel(false);   // the payment application is in front
        EXPECT_EQ(takeAnswers(), json("[]")) << "nothing before the result";
        c.finish();
        // The Alipay library delivers its result later on the run loop, so answers are taken only
        // after running until idle.
        env.runUntilIdle();
        // The envelope has the same code and message for paid and unpaid outcomes; only
        // data.result differs.
        EXPECT_EQ(takeAnswers(), (boost::json::array{{{"code", 0}, {"message", "返回成功"}, {"data", {{"result", c.result}}}}}));
        EXPECT_TRUE(webView()->forgroundModel()) << "the page's screen was told it will appear";
    }
    EXPECT_EQ(sdk::Alipay::shared().payments().size(), 2u);
    EXPECT_EQ(sdk::WeChat::shared().payRequests().size(), 2u);
}

TEST_F(KMPayBridgeActionTest, WithoutWeChatTheUserIsToldAndThePageGetsNoAnswer) {
    // With WeChat reported as not installed, the alert is already visible when ask() returns, and
    // it has a single button at index 0.
    sdk::WeChat::shared().setInstalled(false);
    ask("pay", boost::json::object{{"type", "weixin"}, {"data", kWeChatPayment}});
    const auto alerts = ui::AlertController::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "您的微信版本过低或未安装，无法支付！");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    // Pressing the button and letting time pass still yields no answer, so the page is never told
    // about this payment.
    alerts[0]->pressButton(0);
    env.advance(1);
    EXPECT_EQ(takeAnswers(), json("[]"));
    EXPECT_TRUE(sdk::WeChat::shared().payRequests().empty());
}

TEST_F(KMPayBridgeActionTest, OtherTypesGetNoAnswerAndPaymentsThatCannotStartAreNotPaid) {
    // An unknown type, a missing type and no parameters are each dropped silently, with no answer
    // and no alert.
    ask("pay", json(R"({"type": "unionpay", "data": "x"})"));
    ask("pay", json(R"({"data": "x"})"));
    ask("pay");
    env.advance(1);
    EXPECT_EQ(takeAnswers(), json("[]"));
    EXPECT_TRUE(ui::AlertController::visibleAlerts().empty());

    // Alipay with an object and WeChat with a text are answered result false at once, without
    // running the loop, and no payment is sent.
    ask("pay", json(R"({"type": "alipay", "data": {"order": 1}})"));
    ask("pay", json(R"({"type": "weixin", "data": "appid=wx1"})"));
    EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "返回成功", "data": {"result": false}},
                                      {"code": 0, "message": "返回成功", "data": {"result": false}}])"));
    EXPECT_TRUE(sdk::Alipay::shared().payments().empty());
    EXPECT_TRUE(sdk::WeChat::shared().payRequests().empty());
}

}  // namespace
