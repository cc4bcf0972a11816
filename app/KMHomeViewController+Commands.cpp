// The home's command dispatcher: pending pushes, URLs of the scheme "kamuro" and the start-up
// picture's page.
#include <boost/json/parse.hpp>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/BridgedWebView/KMOpenUrlBridgeAction.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMLoginViewController.h"
#include "app/AppDelegate.h"
#include "app/KMCommandURL.h"
#include "app/KMHomeViewController.h"
#include "app/KMOpenNativeBridgeAction.h"
#include "app/KMPushPayload.h"
#include "app/KMSplashScreenViewController.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace {

// This clears the push that the app delegate holds as pending, so a later pushNotificationView
// cannot replay it. Without a delegate it does nothing.
void dropPendingPush() {
    if (const auto delegate = AppDelegate::shared()) delegate->notificationDict.reset();
}

// "open_native" data whose inner "data" came as text (as URLs carry it) read as an object;
// anything that is no object becomes an empty object.
boost::json::object pageCommand(boost::json::object data) {
    // Data with no "data" entry, or with one that is already an object, is returned unchanged.
    auto* inner = data.if_contains("data");
    if (!inner || inner->is_object()) return data;
    boost::json::object page;
    // Text that fails to parse, or that parses to something other than an object, leaves page
    // empty. Numbers, arrays and other values that are not strings also end up as an empty object.
    // For example, the text {"a":1} becomes the object {"a":1}, while the text [1] becomes {}.
    if (const auto* text = inner->if_string()) {
        boost::system::error_code error;
        const auto parsed = boost::json::parse(*text, error);
        if (!error && parsed.is_object()) page = parsed.get_object();
    }
    *inner = std::move(page);
    return data;
}

// A tab index as an integer or its decimal text; none otherwise.
std::optional<std::int64_t> tabIndex(const boost::json::object& data) {
    const auto* value = data.if_contains("tab_selected");
    if (!value) return std::nullopt;
    if (const auto* text = value->if_string()) return base::text::integerValue(*text);
    if (value->is_int64()) return value->get_int64();
    // An unsigned value beyond the int64 range turns negative under this cast, and displayPushView
    // then ignores it.
    if (value->is_uint64()) return static_cast<std::int64_t>(value->get_uint64());
    return std::nullopt;
}

}  // namespace

void KMHomeViewController::pushNotification() {
    // The call is delayed by kPushDelay and keyed to this controller under a name, so the
    // destructor's cancelAll(this) can stop it.
    base::DelayedCalls::perform(this, "pushNotificationView", kPushDelay,
                                KMKit::weakCallback(this, [](KMHomeViewController& self) { self.pushNotificationView(); }));
}

void KMHomeViewController::pushNotificationView() {
    const auto delegate = AppDelegate::shared();
    // The pending push is read when the delayed call fires, not when it was scheduled, so a push
    // dropped in the meantime is not shown.
    if (delegate && delegate->notificationDict) pushNotificationWithDict(*delegate->notificationDict);
}

void KMHomeViewController::pushNotificationWithDict(const boost::json::object& payload) {
    switch (KMPushPayload::kind(payload)) {
        case KMPushPayload::Kind::Malformed: return dropPendingPush();
        case KMPushPayload::Kind::Plain: return;   // no command: it stays pending
        case KMPushPayload::Kind::Command: break;
    }
    const std::string command = *KMPushPayload::command(payload);
    const auto data = KMPushPayload::data(payload);
    // The stack goes back to the home without animation and the drawer is hidden first, so the
    // command's page opens over the home.
    if (const auto navigation = navigationController()) navigation->popToRootViewController(false);
    hiddenSideController();
    // While logged out, the push stays pending. loginStateNotification later shows it after a
    // log-in or drops it.
    if (!KMUserProfileModel::sharedModel()->isLogin) return KMLoginViewController::goLoginViewController();
    displayPushView(command, data);
    // The push is dropped only after it has been shown, so a push that stops at the log-in check
    // above survives.
    dropPendingPush();
}

void KMHomeViewController::loginStateNotification() {
    // After a log-in, the pending push is replayed; pushNotificationWithDict drops it once shown.
    // Any other login state drops it at once.
    if (KMUserProfileModel::sharedModel()->isLogin) return pushNotificationView();
    dropPendingPush();
}

void KMHomeViewController::displayPushView(const std::string& command, const boost::json::object& data) {
    const auto self = shared_from_this();
    // Any command other than these three does nothing.
    if (command == "open_native") {
        std::make_shared<KMOpenNativeBridgeAction>()->startCommand(boost::json::value(pageCommand(data)), true, self);
    } else if (command == "gotourl") {
        std::make_shared<KMOpenUrlBridgeAction>()->startCommand(boost::json::value(data), true, self);
    } else if (command == "tab") {
        const auto index = tabIndex(data);
        // Negative indexes stop here; indexes past the last tab are ignored by setSelectedIndex.
        if (index && *index >= 0) setSelectedIndex(static_cast<std::size_t>(*index));
    }
}

void KMHomeViewController::schemaAction(const std::optional<std::string>& url) {
    if (!url) return;
    const auto parsed = KMCommandURL::parse(*url);
    // A null URL, or one that KMCommandURL::parse rejects, does nothing. A URL that parses takes
    // the same dispatch as a push, but without the return to the home, the drawer hiding or the
    // log-in check.
    if (parsed) displayPushView(parsed->command, parsed->data);
}

void KMHomeViewController::pushSplashWebView() {
    // The stored page key is removed before the push, and splashURL is cleared afterwards. This
    // way the start-up picture's page opens only once.
    if (!splashURL) return;
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(KMSplashScreenViewController::kSplashURLKey);
    defaults.synchronize();
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(KMBridgedWebViewController::initWithUrl(*splashURL), true);
    }
    splashURL.reset();
}
