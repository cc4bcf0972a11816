/*
 * Sets the application up at launch and routes what reaches it from outside. didFinishLaunching
 * builds the window, starts the services, shows the splash and registers for pushes. A push then
 * arrives through didReceiveRemoteNotification: while the application is not active it is stored
 * in notificationDict and announced with "pushNotification"; while active, a push with a command
 * is first offered in an alert whose choice returns through alertView. Command-less pushes raise
 * the count kept in user defaults. Alipay and WeChat returns are recognised by URL scheme and
 * turned into notifications, WeChat's through onResp.
 */
#include "app/AppDelegate.h"

#include <boost/url/parse.hpp>

#include "KMKit/LocationCacheManager.h"
#include "KMKit/NSData+KMKit.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/UIColorKMKit.h"
#include "app/KMBuiltInBridgeActions.h"
#include "app/KMPushPayload.h"
#include "app/KMSplashViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"

namespace {

constexpr int kAnalyticsReportPolicy = 1;
constexpr unsigned kNotificationTypes = 7;   // alert, badge and sound
constexpr long kShowButtonIndex = 1;         // "去看看"

// The coordinate-offset function the location cache applies to fixes inside China.
device::Coordinate mapOffset(void* /*context*/, device::Coordinate coordinate) {
    return sdk::MapServices::userLocationOffset(coordinate);
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    // Null when the application's delegate is unset or is of another type.
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate);
}

bool AppDelegate::didFinishLaunching(const boost::json::object& launchOptions) {
    auto& application = ui::Application::shared();
    window = ui::make<ui::Window>();
    window->setFrame(application.mainScreenBounds);
    window->setBackgroundColor(ui::Color::whiteColor());

    // The scheme is stored before any URL can arrive, because handleOpenURL and openURL compare
    // incoming schemes against it.
    wxSchema = sdk::WeChat::appIdFromSettings();
    sdk::WeChat::shared().registerApp(wxSchema);
    sdk::MessagingClient::shared().initWithAppKey(sdk::MessagingClient::appKeyFromSettings());
    net::Reachability::shared().startMonitoring();
    sdk::MapServices::shared().apiKey = sdk::MapServices::apiKeyFromSettings();

    auto& analytics = sdk::Analytics::shared();
    analytics.setCrashReportEnabled(true);
    analytics.setAppVersion(application.shortVersion());
    analytics.startWithAppKey(sdk::Analytics::appKeyFromSettings(), kAnalyticsReportPolicy, std::nullopt);
    analytics.setBackgroundTaskEnabled(false);

    // mapOffset ignores its context, so null is passed for it.
    LocationCacheManager::shareInstance()->setCoordinateDecrypt(&mapOffset, nullptr);
    // Installed before the splash appears, so every bridged web view made after launch registers
    // these actions.
    KMBuiltInBridgeActions::install();

    window->setRootViewController(KMSplashViewController::create());
    window->makeKeyAndVisible();
    styleNavigationBars();
    registerForPushes();

    // A launch push is kept only while the icon shows a badge; without one the options are
    // not read.
    if (application.applicationIconBadgeNumber > 0) {
        // When the key is missing, its value is no object, or the payload is Malformed,
        // notificationDict becomes empty, replacing anything held before. If no command is found
        // in what is kept, the whole icon badge is added to the stored count: a badge of 3 adds 3.
        if (!launchOptions.empty()) {
            const auto* launchPush = launchOptions.if_contains(kLaunchRemoteNotificationKey);
            const auto* payload = launchPush ? launchPush->if_object() : nullptr;
            const bool usable = payload && KMPushPayload::kind(*payload) != KMPushPayload::Kind::Malformed;
            notificationDict = usable ? std::optional(*payload) : std::nullopt;
            if (!KMPushPayload::command(notificationDict)) addToBadgeNumber(application.applicationIconBadgeNumber);
        }
        // Runs whenever the badge was above zero, even with empty launch options.
        clearIconBadge();
    }
    return true;
}

void AppDelegate::styleNavigationBars() {
    auto& application = ui::Application::shared();
    auto& bars = ui::NavigationBar::appearance();
    if (VersionCompare::isAboveVersion("7.0.0")) {
        application.statusBarStyle = 1;   // light content
        bars.barTintColor = KMKit::mainColor();
        bars.tintColor = ui::Color::whiteColor();
    } else {
        application.statusBarStyle = 2;   // black, opaque
        bars.tintColor = ui::Color::rgba(8 / 255.0, 200 / 255.0, 148 / 255.0);
    }
}

void AppDelegate::registerForPushes() {
    auto& application = ui::Application::shared();
    // Versions are compared as parsed numbers: system 8 and later use the two-step registration,
    // earlier systems the single types call.
    if (VersionCompare::versionNumber(application.systemVersion()) >= VersionCompare::versionNumber("8")) {
        application.registerUserNotificationSettings(kNotificationTypes);
        application.registerForRemoteNotifications();
    } else {
        application.registerForRemoteNotificationTypes(kNotificationTypes);
    }
}

void AppDelegate::clearIconBadge() {
    auto& application = ui::Application::shared();
    application.applicationIconBadgeNumber = 1;
    application.applicationIconBadgeNumber = 0;
}

void AppDelegate::addToBadgeNumber(std::int64_t count) {
    auto& defaults = base::UserDefaults::standard();
    // Reads, adds and writes the count, then posts "orderItemBadgeValue" so observers can reread
    // it.
    defaults.setInteger(kBadgeNumberKey, defaults.integerForKey(kBadgeNumberKey) + count);
    defaults.synchronize();
    base::NotificationCenter::defaultCenter().post("orderItemBadgeValue");
}

void AppDelegate::openPush(boost::json::object payload) {
    // Replaces any push still waiting, so only the latest one is opened.
    notificationDict = std::move(payload);
    base::NotificationCenter::defaultCenter().post("pushNotification");
}

void AppDelegate::didRegisterForRemoteNotifications(const base::data::Bytes& deviceToken) {
    // The token is sent as hex text, with no result handler.
    KMBFRequest::regTokenRequestWithResult(nullptr, KMKit::toHexString(deviceToken));
}

void AppDelegate::didReceiveRemoteNotification(const boost::json::object& userInfo) {
    // Malformed pushes are dropped entirely: they are neither opened nor counted.
    if (KMPushPayload::kind(userInfo) == KMPushPayload::Kind::Malformed) return;
    const bool hasCommand = KMPushPayload::command(userInfo).has_value();
    // Not active means any push is opened directly. Active with a command, it is held and offered
    // in an alert, replacing any push held earlier. Active without a command, only the count below
    // changes.
    if (ui::Application::shared().applicationState != ui::Application::State::Active) {
        openPush(userInfo);
    } else if (hasCommand) {
        tmpNotificationUserInfo = userInfo;
        KMAlertView::create("提示", KMPushPayload::alert(userInfo), weak_from_this(), {"取消", "去看看"})->show();
    }
    // Every command-less push adds one, whatever the application state.
    if (!hasCommand) addToBadgeNumber(1);
}

void AppDelegate::alertView(KMAlertView&, long clickedButtonAtIndex) {
    // Moving out of the optional leaves it engaged with a moved-from object, so it is reset. Every
    // button clears the held push; only "去看看" opens it.
    auto chosen = std::move(tmpNotificationUserInfo);
    tmpNotificationUserInfo.reset();
    if (clickedButtonAtIndex == kShowButtonIndex && chosen) openPush(std::move(*chosen));
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    const auto parsed = boost::urls::parse_uri(url);
    // Only the WeChat scheme is handed on; other URLs, and text that does not parse, answer true
    // without action.
    if (parsed && parsed->scheme() == wxSchema) return sdk::WeChat::shared().handleOpenURL(url, shared_from_this());
    return true;
}

bool AppDelegate::openURL(const std::string& url, const std::string&) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return true;
    // An Alipay return must have both the scheme and the host "safepay". The result is posted as a
    // shared copy under "ali_pay_response".
    if (parsed->scheme() == kAlipayScheme && parsed->encoded_host() == "safepay") {
        sdk::Alipay::shared().processOrderWithPaymentResult(url, [](const boost::json::object& result) {
            base::NotificationCenter::defaultCenter().post("ali_pay_response",
                                                           std::make_shared<boost::json::object>(result));
        });
        return true;
    }
    if (parsed->scheme() == wxSchema) return sdk::WeChat::shared().handleOpenURL(url, shared_from_this());
    return true;
}

void AppDelegate::onReq(const std::shared_ptr<sdk::WXBaseReq>&) {}

void AppDelegate::onResp(const std::shared_ptr<sdk::WXBaseResp>& response) {
    auto& center = base::NotificationCenter::defaultCenter();
    // Share and payment responses go out under separate names; other response types are ignored,
    // as are all requests in onReq.
    if (std::dynamic_pointer_cast<sdk::WXSendMessageResp>(response)) {
        center.post("wx_share_response_notification", response);
    } else if (std::dynamic_pointer_cast<sdk::WXPayResp>(response)) {
        center.post("wx_pay_response", response);
    }
}

// Location updates stop in the background and resume in the foreground only when location services
// are on. The icon badge is cleared on every return.
void AppDelegate::didEnterBackground() { LocationCacheManager::shareInstance()->stopUpdate(); }

void AppDelegate::willEnterForeground() {
    if (device::LocationManager::locationServicesEnabled()) LocationCacheManager::shareInstance()->startUpdate();
    clearIconBadge();
}
