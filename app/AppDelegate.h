#pragma once

#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/KMAlertViewDelegate.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

// The application's delegate: creates the window, starts the outside services (WeChat,
// messaging, reachability, map key, analytics, the location cache's coordinate offset),
// installs the built-in page actions, shows the splash, registers for pushes and receives
// them, keeps the one push the home is to open, counts order pushes, and turns the returns of
// Alipay and WeChat into notifications.
class AppDelegate : public ui::ApplicationDelegate,
                    public KMAlertViewDelegate,
                    public sdk::WXApiDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static std::shared_ptr<AppDelegate> create() { return std::make_shared<AppDelegate>(); }
    // The application's delegate while it is an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();

    std::shared_ptr<ui::Window> window;
    // The push the home is to open; the home's command dispatcher runs and clears it.
    std::optional<boost::json::object> notificationDict;
    // The WeChat identifier whose returns are recognised; the payment screens switch it.
    std::string wxSchema;
    // The push shown in the in-app alert until the user chooses.
    std::optional<boost::json::object> tmpNotificationUserInfo;

    void setWxSchema(std::string schema) { wxSchema = std::move(schema); }

    bool didFinishLaunching(const boost::json::object& launchOptions) override;
    void didRegisterForRemoteNotifications(const base::data::Bytes& deviceToken) override;
    void didReceiveRemoteNotification(const boost::json::object& userInfo) override;
    bool handleOpenURL(const std::string& url) override;
    bool openURL(const std::string& url, const std::string& sourceApplication) override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void onReq(const std::shared_ptr<sdk::WXBaseReq>& request) override;
    void onResp(const std::shared_ptr<sdk::WXBaseResp>& response) override;

    // The user-defaults key of the count of order pushes not yet looked at.
    static constexpr const char* kBadgeNumberKey = "badgeNumber";
    // The launch-options key of the push that launched the application.
    static constexpr const char* kLaunchRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    // The scheme and host with which Alipay returns.
    static constexpr const char* kAlipayScheme = "kamuroipo";

private:
    void styleNavigationBars();
    void registerForPushes();
    void clearIconBadge();
    void addToBadgeNumber(std::int64_t count);
    void openPush(boost::json::object payload);
};
