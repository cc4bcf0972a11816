/*
 * Tests the application delegate on the startup fixture. It covers what launch options, icon
 * badges and remote pushes in each application state leave behind: the kept payload, the stored
 * badgeNumber, and the orderItemBadgeValue and pushNotification posts. It also covers the outside
 * services configured at launch, the device token request, how returning Alipay and WeChat URLs
 * become notifications, and location updates across background and foreground. Posts are counted
 * by name through the fixture and compared as differences taken before each step.
 */
#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/LocationCacheManager.h"
#include "KMUIKit/KMAlertView.h"
#include "app/KMSplashViewController.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/harness/Finder.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/CoordinateOffset.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "tests/app/StartupFixture.h"

namespace {

using harness::text;
using ui::Application;

// A plain push has only an alert, a command push adds "cmd" and "data", and the malformed push has
// a number as its "cmd".
constexpr const char* kPlainPush = R"({"aps": {"alert": "订单已完成"}})";
constexpr const char* kCommandPush = R"({"aps": {"alert": "去看看新活动", "cmd": "tab", "data": {"tab_selected": 4}}})";
constexpr const char* kMalformedPush = R"({"aps": {"alert": "x", "cmd": 7}})";

class AppDelegateTest : public apptest::StartupTest {
protected:
    // Starts counting the two notifications; the loop below counts them again after each
    // restart().
    AppDelegateTest() {
        count("pushNotification");
        count("orderItemBadgeValue");
    }
    // Wraps a parsed push under the delegate's launch-notification key, as launch options carry
    // it.
    boost::json::object launchWithPush(const char* push) {
        return {{AppDelegate::kLaunchRemoteNotificationKey, apptest::jsonObject(push)}};
    }
    // The stored badge counter that pushes and launches add to.
    static std::int64_t badgeNumber() { return base::UserDefaults::standard().integerForKey("badgeNumber"); }
};

// Launch options and icon badges, then pushes in each application state, with the in-app
// alert's choice: what is kept for the home, what is counted and what is posted.
TEST_F(AppDelegateTest, LaunchesAndPushesKeepCountAndPostAsTheBadgeAndStateSay) {
    // Launch cases run at launch. The others deliver the push after launch, either active or after
    // resigning or moving to the background.
    enum class When { Launch, Active, Inactive, Background };
    struct Case {
        const char* name;
        When when;
        long iconBadge;
        const char* launchPush;        // launch: the push in the options ("" options without push, null none)
        const char* push;              // received push
        const char* alertButton;       // pressed in the in-app alert
        const char* kept;              // the payload kept for the home afterwards (null: none)
        std::int64_t counted;          // growth of "badgeNumber"
        int badgePosts, pushPosts;
        bool alert;
    };
    // With badge 3, a plain or malformed launch push counts 3 and posts once, and only the plain
    // one is kept. A command push is kept without counting, and with no options or badge 0 nothing
    // is counted. While active, only a command push shows the alert, and only 去看看 keeps it and
    // posts pushNotification. In the background a command push is kept and posted. Malformed
    // pushes after launch leave no trace.
    const Case cases[] = {
        {"launch push while the icon shows no badge", When::Launch, 0, kCommandPush, nullptr, nullptr, nullptr, 0, 0, 0, false},
        {"badge 3 and a plain launch push", When::Launch, 3, kPlainPush, nullptr, nullptr, kPlainPush, 3, 1, 0, false},
        {"badge 3 and options without a push", When::Launch, 3, "", nullptr, nullptr, nullptr, 3, 1, 0, false},
        {"badge 3 and a command launch push", When::Launch, 3, kCommandPush, nullptr, nullptr, kCommandPush, 0, 0, 0, false},
        {"badge 3 and a malformed launch push", When::Launch, 3, kMalformedPush, nullptr, nullptr, nullptr, 3, 1, 0, false},
        {"badge 3, no launch options", When::Launch, 3, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, false},
        {"plain push while active", When::Active, 0, nullptr, kPlainPush, nullptr, nullptr, 1, 1, 0, false},
        {"command push while active, 去看看", When::Active, 0, nullptr, kCommandPush, "去看看", kCommandPush, 0, 0, 1, true},
        {"command push while active, 取消", When::Active, 0, nullptr, kCommandPush, "取消", nullptr, 0, 0, 0, true},
        {"command push in the background", When::Background, 0, nullptr, kCommandPush, nullptr, kCommandPush, 0, 0, 1, false},
        {"plain push while inactive", When::Inactive, 0, nullptr, kPlainPush, nullptr, kPlainPush, 1, 1, 1, false},
        {"malformed push in the background", When::Background, 0, nullptr, kMalformedPush, nullptr, nullptr, 0, 0, 0, false},
        {"malformed push while active", When::Active, 0, nullptr, kMalformedPush, nullptr, nullptr, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        count("pushNotification");
        count("orderItemBadgeValue");
        // Stored as 2 so each case's growth is measured from a known base.
        base::UserDefaults::standard().setInteger("badgeNumber", 2);
        passedGuideWithPosition();   // the splash waits for the configuration meanwhile
        // Taken after the guide step, so only posts from launch and the push are compared.
        const int badgePostsBefore = posted("orderItemBadgeValue");
        const int pushPostsBefore = posted("pushNotification");

        boost::json::object options;
        // "" gives options without the push key, and null gives empty options.
        if (c.when == When::Launch && c.launchPush) options = *c.launchPush ? launchWithPush(c.launchPush) : apptest::jsonObject(R"({"other": 1})");
        auto delegate = launch(c.iconBadge, options);
        env.runUntilIdle();
        if (c.when == When::Inactive) Application::shared().resignActive();
        if (c.when == When::Background) Application::shared().moveToBackground();
        if (c.push) Application::shared().deliverRemoteNotification(apptest::jsonObject(c.push));
        env.advance(1);
        EXPECT_EQ(tester.has(text("去看看")), c.alert) << tree();
        if (c.alert) {
            EXPECT_TRUE(tester.has(text("去看看新活动"))) << "the push's alert text is the message";
        }
        if (c.alertButton) {
            ASSERT_TRUE(tester.tap(text(c.alertButton))) << tester.lastError();
            env.advance(1);
            EXPECT_FALSE(delegate->tmpNotificationUserInfo) << "cleared by any button";
        }

        EXPECT_EQ(delegate->notificationDict, c.kept ? std::optional(apptest::jsonObject(c.kept)) : std::nullopt);
        EXPECT_EQ(badgeNumber(), 2 + c.counted);
        EXPECT_EQ(posted("orderItemBadgeValue") - badgePostsBefore, c.badgePosts);
        EXPECT_EQ(posted("pushNotification") - pushPostsBefore, c.pushPosts);
        if (c.when == When::Launch) {
            // Any launch clears the icon badge, whether or not its count was added.
            EXPECT_EQ(Application::shared().applicationIconBadgeNumber, 0);
        }
        if (c.counted) {
            // Reloading from disk shows the grown counter was written immediately, not only held
            // in memory.
            base::UserDefaults::standard().reload();
            EXPECT_EQ(badgeNumber(), 2 + c.counted) << "written to disk at once";
        }
    }
}

TEST_F(AppDelegateTest, LaunchStartsTheOutsideServicesAndShowsTheSplash) {
    base::Settings::shared().set(sdk::WeChat::kAppIdSetting, "wx00000000000000aa");
    auto delegate = launch();
    // The WeChat identifier is read from settings, kept as wxSchema and registered as the only app
    // id.
    EXPECT_EQ(delegate->wxSchema, "wx00000000000000aa");
    EXPECT_EQ(sdk::WeChat::shared().registeredAppIds(), std::vector<std::string>{"wx00000000000000aa"});
    EXPECT_EQ(sdk::MessagingClient::shared().appKey(), sdk::MessagingClient::appKeyFromSettings());
    // Only the key's length is checked beside its equality with the value from settings.
    EXPECT_EQ(sdk::MessagingClient::shared().appKey().size(), 13u);
    EXPECT_EQ(sdk::MapServices::shared().apiKey, sdk::MapServices::apiKeyFromSettings());
    const auto& analytics = sdk::Analytics::shared();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_TRUE(analytics.crashReportEnabled());
    EXPECT_EQ(analytics.appVersion(), Application::shared().shortVersion());
    // These are the exact values expected of the analytics, notification and status bar setup at
    // launch.
    EXPECT_EQ(analytics.reportPolicy(), 1);
    EXPECT_EQ(analytics.channelId(), std::nullopt);
    EXPECT_FALSE(analytics.backgroundTaskEnabled());
    EXPECT_EQ(Application::shared().registeredNotificationTypes, 7u);
    EXPECT_TRUE(Application::shared().registeredForRemoteNotifications);
    EXPECT_EQ(Application::shared().statusBarStyle, 1);
    EXPECT_EQ(ui::NavigationBar::appearance().tintColor, ui::Color::whiteColor());
    EXPECT_TRUE(rootAs<KMSplashViewController>()) << tree();
    EXPECT_EQ(delegate->window->backgroundColor(), ui::Color::whiteColor());

    giveFix(39.915, 116.404);
    const auto& fix = LocationCacheManager::shareInstance()->lastLocation;
    ASSERT_TRUE(fix);
    // A location fix is stored only after sdk::offsetCoordinate, so the cache holds map
    // coordinates, not raw ones.
    EXPECT_EQ(fix->coordinate, sdk::offsetCoordinate({39.915, 116.404})) << "fixes are offset into map coordinates";
}

TEST_F(AppDelegateTest, TheDeviceTokenIsRegisteredAsLowerCaseHex) {
    launch();
    Application::shared().deliverDeviceToken({0x0A, 0xFF, 0x10});
    env.runUntilIdle();
    const auto sent = server->requestsTo("user/bind/token");
    ASSERT_EQ(sent.size(), 1u);
    // Each byte becomes two zero-padded lowercase hex digits: 0x0A, 0xFF, 0x10 give "0aff10".
    EXPECT_EQ(queryValue(sent[0].request, "token"), "0aff10");
}

TEST_F(AppDelegateTest, ReturningURLsOfAlipayAndWeChatBecomeNotifications) {
    auto delegate = launch();
    for (const char* name : {"ali_pay_response", "wx_pay_response", "wx_share_response_notification"}) count(name);
    const std::string wx = delegate->wxSchema;
    struct Case { const char* name; std::string url; std::string source; bool answer; int ali, pay, share; };
    // Only a WeChat return whose host cannot be read answers false. Other schemes answer true
    // without posting. A WeChat share needs no source application.
    const Case cases[] = {
        {"Alipay result", sdk::Alipay::returnURL("kamuroipo", "9000"), "com.alipay.iphoneclient", true, 1, 0, 0},
        {"kamuroipo with another host falls through", "kamuroipo://other?x=1", "com.alipay.iphoneclient", true, 0, 0, 0},
        {"WeChat payment", sdk::WeChat::returnURL(wx, "pay", -2), "com.tencent.xin", true, 0, 1, 0},
        {"WeChat share without a source", sdk::WeChat::returnURL(wx, "share"), "", true, 0, 0, 1},
        {"WeChat return it cannot read", wx + "://other/", "com.tencent.xin", false, 0, 0, 0},
        {"the command scheme is not handled here", "kamuro://tab?tab_selected=1", "com.example", true, 0, 0, 0},
        {"another scheme", "https://m.k.cn/", "", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int ali = posted("ali_pay_response"), pay = posted("wx_pay_response");
        const int share = posted("wx_share_response_notification");
        EXPECT_EQ(Application::shared().receiveURL(c.url, c.source), c.answer);
        env.runUntilIdle();
        EXPECT_EQ(posted("ali_pay_response") - ali, c.ali);
        EXPECT_EQ(posted("wx_pay_response") - pay, c.pay);
        EXPECT_EQ(posted("wx_share_response_notification") - share, c.share);
    }
    // The last Alipay post equals sdk::Alipay::result("9000", ""), and the WeChat payment keeps
    // the -2 error code of its return URL.
    const auto result = std::static_pointer_cast<boost::json::object>(lastObject("ali_pay_response"));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, sdk::Alipay::result("9000", ""));
    const auto payment = std::static_pointer_cast<sdk::WXBaseResp>(lastObject("wx_pay_response"));
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->errCode, -2);

    delegate->setWxSchema("wx00000000000000bb");
    sdk::WeChat::shared().registerApp("wx00000000000000bb");
    EXPECT_TRUE(Application::shared().receiveURL(sdk::WeChat::returnURL("wx00000000000000bb", "pay"), "com.tencent.xin"));
    // The total reaches 2, counting the payment posted earlier, so the newly set identifier is
    // matched.
    EXPECT_EQ(posted("wx_pay_response"), 2) << "the switched identifier is recognised";
}

TEST_F(AppDelegateTest, BackgroundStopsLocationUpdatesAndForegroundRestartsThemAndClearsTheBadge) {
    launch();
    giveFix();
    const auto manager = LocationCacheManager::shareInstance()->nativeManager();
    ASSERT_TRUE(manager->isUpdatingLocation());
    Application::shared().moveToBackground();
    // Entering the background stops updates, and a return to the foreground restarts them and
    // zeroes the icon badge.
    EXPECT_FALSE(manager->isUpdatingLocation());
    Application::shared().applicationIconBadgeNumber = 5;
    Application::shared().returnToForeground();
    env.runUntilIdle();
    EXPECT_TRUE(manager->isUpdatingLocation());
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber, 0);

    Application::shared().moveToBackground();
    device::LocationManager::setLocationServicesEnabled(false);
    Application::shared().returnToForeground();
    env.runUntilIdle();
    // With location services disabled, returning to the foreground leaves updates stopped.
    EXPECT_FALSE(manager->isUpdatingLocation()) << "services off: no restart";
}

}  // namespace
