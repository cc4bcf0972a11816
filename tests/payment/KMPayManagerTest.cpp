/*
 * Tests KMPayManager, which starts a WeChat or Alipay payment from its info and reports the
 * outcome to a delegate. initWithWXInfo and initWithAlipayInfo check the info, hand the order to
 * the fake library, and return null on malformed input. For WeChat, they also switch the
 * application's WeChat identity. Results arrive either as a posted notification
 * ("ali_pay_response", "wx_pay_response") or as a URL received by the application. A delegate that
 * also implements KMPayManagerCheckDelegate is asked to check half a second after each return to
 * the foreground. Each test gets a launched application, and the delegate is attached only after
 * the factory returns.
 */
#include "payment/KMPayManager.h"

#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/Application.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using Log = std::vector<std::string>;

// A creator as the payment screen is: told results and asked for checks.
class Recorder : public KMPayManagerDelegate, public KMPayManagerCheckDelegate {
public:
    Log log;
    // Results are logged as "YES" or "NO" and checks as "check", so each test compares one ordered
    // log of everything the manager said.
    void onPayResult(bool succeeded) override { log.push_back(succeeded ? "YES" : "NO"); }
    void checkPayState() override { log.push_back("check"); }
};

// A creator as the page bridge's "pay" action is: results only.
class ResultsOnly : public KMPayManagerDelegate {
public:
    Log log;
    void onPayResult(bool succeeded) override { log.push_back(succeeded ? "YES" : "NO"); }
};

boost::json::object wxInfo(const std::string& appId = "wxpay0123") {
    return {{"appid", appId},      {"partnerid", "1900000109"}, {"prepayid", "wx201410272009395522657a690389285100"},
            {"noncestr", "5K8264ILTKCH16CQ2502SI8ZNMTM67VS"}, {"timestamp", "1412000000"},
            {"package", "Sign=WXPay"}, {"sign", "C380BEC2BFD727A4B6845133519F3AD6"}};
}

class KMPayManagerTest : public ::testing::Test {
protected:
    // Launching and running until idle lets start-up finish first, so the application's own
    // wxSchema exists before a test records it.
    KMPayManagerTest() {
        tester.launch(app);
        env.runUntilIdle();
    }

    std::shared_ptr<KMPayManager> startWeChat(const boost::json::object& info = wxInfo()) {
        auto manager = KMPayManager::initWithWXInfo(info);
        // The delegate is attached after the factory returns, so anything reported inside the call
        // would be lost; the tests check the log stays empty there.
        if (manager) manager->delegate = recorder;
        return manager;
    }
    std::shared_ptr<KMPayManager> startAlipay() {
        auto manager = KMPayManager::initWithAlipayInfo(boost::json::value("partner=\"2088\"&sign=\"abc\""));
        if (manager) manager->delegate = recorder;
        return manager;
    }
    // The user leaves for the payment application and comes back.
    void leaveAndReturn() {
        auto& application = ui::Application::shared();
        // Background and foreground with no time between; returning to the foreground is what
        // starts the half-second check timer.
        application.moveToBackground();
        application.returnToForeground();
    }
    // Delivers a URL as if another application opened it; the manager decides by the URL's scheme
    // and content, not by the source identifier.
    static void returnWith(const std::string& url) { ui::Application::shared().receiveURL(url, "com.example.payer"); }

    // Members are built in order: the task environment and fake transport exist before the
    // application delegate is created.
    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
    harness::Tester tester;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(KMPayManagerTest, AnAlipayHandOffGivesTheOrderStringAndTheReturnSchemeAndAnswersNothingInsideTheCall) {
    auto manager = startAlipay();
    ASSERT_TRUE(manager);
    const auto& payments = sdk::Alipay::shared().payments();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].orderString, "partner=\"2088\"&sign=\"abc\"");
    EXPECT_EQ(payments[0].fromScheme, "kamuroipo");
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(KMPayManagerTest, AlipayResultsAreYesExactlyForResultStatus9000) {
    struct Case {
        const char* name;
        boost::json::object result;
        const char* told;
    };
    // Only resultStatus 9000, as text or number, counts as paid; any other text or a missing key
    // is NO.
    const Case cases[] = {
        {"text 9000", {{"resultStatus", "9000"}}, "YES"},
        {"number 9000", {{"resultStatus", 9000}}, "YES"},
        {"cancelled", {{"resultStatus", "6001"}}, "NO"},
        {"other text", {{"resultStatus", "paid"}}, "NO"},
        {"missing", {{"memo", "ok"}}, "NO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->log.clear();
        auto manager = startAlipay();
        // The notification is handled synchronously: the log is checked straight after the post
        // with no run loop.
        base::NotificationCenter::defaultCenter().post("ali_pay_response", std::make_shared<boost::json::object>(c.result));
        EXPECT_EQ(recorder->log, Log{c.told});
        manager.reset();
    }
}

TEST_F(KMPayManagerTest, AnAlipayResultArrivesByTheLibrarysCompletionOrByTheReturningURL) {
    auto manager = startAlipay();
    // finishInPage returns true while a payment is open, but the completion runs later, so the log
    // is still empty on the next line.
    ASSERT_TRUE(sdk::Alipay::shared().finishInPage("9000"));
    EXPECT_TRUE(recorder->log.empty()) << "later, on the run loop";
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, (Log{"YES"}));

    // The manager is still held here, so a second result by return URL is also reported, even
    // though it contradicts the first.
    returnWith(sdk::Alipay::returnURL("kamuroipo", "4000"));
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, (Log{"YES", "NO"})) << "it keeps reporting until dropped";
}

TEST_F(KMPayManagerTest, TheAlipayLibraryKeepsTheManagerUntilItsPaymentEnds) {
    // Only a weak reference is kept, so the factory's result dies at the end of this statement;
    // the pointer staying alive shows that the open payment's completion owns the manager.
    std::weak_ptr<KMPayManager> manager = startAlipay();
    ASSERT_FALSE(manager.expired()) << "the open payment's completion holds it";
    ASSERT_TRUE(sdk::Alipay::shared().finishInPage("6001"));
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, (Log{"NO"}));
    // Once the completion has run, nothing else owns the manager.
    EXPECT_TRUE(manager.expired());
}

TEST_F(KMPayManagerTest, AWeChatHandOffSwitchesTheIdentityAndSendsTheSixFields) {
    struct Case {
        const char* name;
        boost::json::value timestamp;
        std::uint32_t sent;
    };
    // The timestamp is sent as a 32-bit number: text is parsed, a number is taken as it is, and a
    // missing field is sent as 0.
    const Case cases[] = {{"text", "1412000000", 1412000000u}, {"number", 1412000001, 1412000001u}, {"missing", nullptr, 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = wxInfo();
        if (c.timestamp.is_null()) {
            info.erase("timestamp");
        } else {
            info["timestamp"] = c.timestamp;
        }
        auto manager = startWeChat(info);
        ASSERT_TRUE(manager);
        // The hand-off sets the application's wxSchema to the order's appid and registers that
        // appid with the WeChat library.
        EXPECT_EQ(app->wxSchema, "wxpay0123");
        const auto& registered = sdk::WeChat::shared().registeredAppIds();
        EXPECT_NE(std::find(registered.begin(), registered.end(), "wxpay0123"), registered.end());
        // back() is used because pay requests pile up across iterations.
        const auto& sent = sdk::WeChat::shared().payRequests().back();
        EXPECT_EQ(sent.partnerId, "1900000109");
        EXPECT_EQ(sent.prepayId, "wx201410272009395522657a690389285100");
        EXPECT_EQ(sent.nonceStr, "5K8264ILTKCH16CQ2502SI8ZNMTM67VS");
        EXPECT_EQ(sent.timeStamp, c.sent);
        EXPECT_EQ(sent.package, "Sign=WXPay");
        EXPECT_EQ(sent.sign, "C380BEC2BFD727A4B6845133519F3AD6");
        EXPECT_TRUE(recorder->log.empty());
    }
}

TEST_F(KMPayManagerTest, WeChatReturnsAreYesExactlyForErrorCode0) {
    struct Case {
        int errCode;
        const char* told;
    };
    // Only errCode 0 is YES; each iteration drops the previous manager before starting a new one.
    const Case cases[] = {{0, "YES"}, {-1, "NO"}, {-2, "NO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errCode);
        recorder->log.clear();
        auto manager = startWeChat();
        returnWith(sdk::WeChat::returnURL("wxpay0123", "pay", c.errCode));
        EXPECT_EQ(recorder->log, Log{c.told});
    }
    recorder->log.clear();
    auto manager = startWeChat();
    // A "wx_pay_response" post with no response object still reaches the delegate, as NO.
    base::NotificationCenter::defaultCenter().post("wx_pay_response");
    EXPECT_EQ(recorder->log, (Log{"NO"})) << "no response at all";
}

TEST_F(KMPayManagerTest, MalformedPayInfosStartNothingAndKeepTheWeChatIdentity) {
    const std::string ownId = app->wxSchema;
    const auto registered = sdk::WeChat::shared().registeredAppIds();
    struct Case {
        const char* name;
        boost::json::value info;
    };
    // An appid must be a non-empty string without blanks or slashes that does not start with a
    // digit, and the info must be an object.
    const Case cases[] = {
        {"text", "appid=wx1"},
        {"array", boost::json::array{wxInfo()}},
        {"null", nullptr},
        {"no appid", boost::json::object{{"partnerid", "1"}}},
        {"appid a number", boost::json::object{{"appid", 123}}},
        {"empty appid", wxInfo("")},
        {"appid with a blank", wxInfo("wx pay")},
        {"appid with a slash", wxInfo("wx/pay")},
        {"appid starting with a digit", wxInfo("1wx")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KMPayManager::initWithWXInfo(c.info), nullptr);
    }
    // Rejection happens before any switch, so neither the identity nor the registered appids
    // change.
    EXPECT_EQ(app->wxSchema, ownId);
    EXPECT_EQ(sdk::WeChat::shared().registeredAppIds(), registered);
    EXPECT_TRUE(sdk::WeChat::shared().payRequests().empty());

    // Alipay accepts only a non-empty string: empty text, a number and an object all give null,
    // and nothing is sent.
    for (const boost::json::value& info : {boost::json::value(""), boost::json::value(42), boost::json::value(boost::json::object{{"a", "b"}})})
        EXPECT_EQ(KMPayManager::initWithAlipayInfo(info), nullptr);
    EXPECT_TRUE(sdk::Alipay::shared().payments().empty());
}

TEST_F(KMPayManagerTest, AReturnWithAResultWithinHalfASecondIsOneResultAndNoCheck) {
    auto manager = startWeChat();
    leaveAndReturn();
    // A result 0.4 s after the return cancels that return's check, so even 2 s more adds nothing.
    env.advance(0.4);
    returnWith(sdk::WeChat::returnURL("wxpay0123", "pay", 0));
    env.advance(2);
    EXPECT_EQ(recorder->log, (Log{"YES"}));
}

TEST_F(KMPayManagerTest, AReturnWithoutAResultAsksForACheckAfterHalfASecondEachTime) {
    auto manager = startWeChat();
    leaveAndReturn();
    // 0.49 s then 0.01 s puts the check at exactly half a second after the return.
    env.advance(0.49);
    EXPECT_TRUE(recorder->log.empty());
    env.advance(0.01);
    EXPECT_EQ(recorder->log, (Log{"check"}));
    // The second return (at 0.5 s) and the third (0.2 s later) each schedule their own check, and
    // neither cancels the other.
    leaveAndReturn();
    env.advance(0.2);
    leaveAndReturn();
    env.advance(1);
    EXPECT_EQ(recorder->log, (Log{"check", "check", "check"})) << "earlier checks are not cancelled by a return";

    // Dropping the manager stops future checks: the log stays at three.
    manager.reset();
    leaveAndReturn();
    env.advance(1);
    EXPECT_EQ(recorder->log.size(), 3u) << "a dropped manager asks nothing";
}

TEST_F(KMPayManagerTest, ADelegateWithoutTheCheckHearsOnlyResults) {
    auto listener = std::make_shared<ResultsOnly>();
    // The listener lacks checkPayState, so returns to the foreground produce nothing for it, but
    // results are still delivered.
    auto manager = KMPayManager::initWithWXInfo(wxInfo());
    manager->delegate = listener;
    leaveAndReturn();
    env.advance(1);
    EXPECT_TRUE(listener->log.empty());
    returnWith(sdk::WeChat::returnURL("wxpay0123", "pay", 0));
    EXPECT_EQ(listener->log, (Log{"YES"}));
}

TEST_F(KMPayManagerTest, AfterAHandOffWithAnotherIdentityTheOwnIdentityNoLongerReturns) {
    const std::string ownId = app->wxSchema;
    ASSERT_NE(ownId, "wxpay0123");
    auto manager = startWeChat();
    // After switching to the order's appid, a return under the application's own identity is no
    // longer taken as a payment result.
    returnWith(sdk::WeChat::returnURL(ownId, "pay", 0));
    EXPECT_TRUE(recorder->log.empty());
    returnWith(sdk::WeChat::returnURL("wxpay0123", "pay", 0));
    EXPECT_EQ(recorder->log, (Log{"YES"}));
}

TEST_F(KMPayManagerTest, TwoManagersBothReportTheSameWeChatResult) {
    auto first = startWeChat();
    auto other = std::make_shared<Recorder>();
    auto second = KMPayManager::initWithWXInfo(wxInfo());
    second->delegate = other;
    // One return URL reaches every live manager, and each tells its own delegate.
    returnWith(sdk::WeChat::returnURL("wxpay0123", "pay", 0));
    EXPECT_EQ(recorder->log, (Log{"YES"}));
    EXPECT_EQ(other->log, (Log{"YES"}));
}

}  // namespace
