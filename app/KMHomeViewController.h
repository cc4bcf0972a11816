#pragma once

#include <boost/json/object.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBannerScrollView.h"
#include "KMUIKit/KMHomeTabContainer.h"
#include "KMUIKit/KMMessageReadState.h"
#include "KMUIKit/KMSubTitleControl.h"
#include "app/KMSideMenuController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"

class KMSideContactViewController;

// The home: the first screen of the root navigation stack after start-up. Five tab pages (the
// map and four web pages of the service) under a navigation bar of its own with the user button
// and the title control, the side drawer, a marker over the selected tab, and the log-in gate
// for the orders, wallet and car tabs. On load it preloads the web base page in a hidden web
// view, asks for the user's profile and refreshes the cached start-up picture.
class KMHomeViewController : public KMSideMenuController,
                             public KMAlertViewDelegate,
                             public KMBannerScrollViewDelegate,
                             public ui::TabBarControllerDelegate,
                             public ui::TabBarControllerShouldSelect,
                             public KMHomeTabContainer,
                             public KMMessageReadState {
public:
    static constexpr double kMarkerHeight = 2;
    static constexpr double kMarkerDuration = 0.3;
    // How long the start-up picture may take to download.
    static constexpr double kSplashPictureTimeout = 30;

    // A home with its five pages and the drawer.
    static std::shared_ptr<KMHomeViewController> initWithSideController(
        std::shared_ptr<KMSideContactViewController> drawer);

    // Makes a new home the window's root inside a navigation stack, or, when the root is a
    // navigation stack already, pops it back to its first screen.
    static void goHomeViewController();
    // The first screen of the root navigation stack, when that is the home.
    static std::shared_ptr<KMHomeViewController> getHomeViewController();
    // Back to the home without animation, on the orders tab; nothing without a root stack.
    static void goOrderViewController();

    std::shared_ptr<KMSubTitleControl> titleScrollView;
    std::shared_ptr<ui::View> tabIndicateView;   // made at the first appearance
    std::shared_ptr<ui::NavigationBar> navigationBar;
    std::shared_ptr<ui::NavigationItem> myNavigationItem;
    std::shared_ptr<KMBridgedWebView> hiddenWebView;
    // The banner messages not read yet: message id → "".
    boost::json::object unreadMessageDict;
    // The four one-shot start-up checks, each set once it has started. isBannerLoaded is also
    // set when a pending push or a stored start-up picture page skips the checks.
    bool isRemindUpdateLoaded = false;
    bool isRatingLoaded = false;
    bool isBannerLoaded = false;
    bool isNotifiLoaded = false;
    // The start-up picture's page, opened once after the first appearance.
    std::optional<std::string> splashURL;

    ~KMHomeViewController() override;

    // Commands from pushes, the application's own URLs and the start-up picture page.
    // pushNotification runs the pending push 1.5 s later; pushNotificationView runs it now.
    void pushNotification();
    void pushNotificationView();
    void pushNotificationWithDict(const boost::json::object& payload);
    void displayPushView(const std::string& command, const boost::json::object& data);
    // Runs a URL of the scheme "kamuro" as a command (no log-in check, the stack stays).
    void schemaAction(const std::optional<std::string>& url);
    void loginStateNotification();
    void pushSplashWebView();

    // The start-up checks, one after the other: update prompt, unrated order, banners, city notice.
    void checkAutoLoad();
    void remindUpdateLoad();
    void loadOrderWithoutRating();
    void loadBannerView();
    void loadNotifiView();
    // The orders badge from the count of order pushes.
    void tongzhi();
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void bannerTapGestureClick(const std::string& url, const std::string& messageId) override;
    void bannerClosed() override;

    static constexpr double kPushDelay = 1.5;
    static constexpr double kSplashPageDelay = 1.0;
    static constexpr int kUpdateAlertTag = 1000;

    // The user button: the drawer when logged in, else the log-in.
    void onShowContactClicked();
    // The title control: told to the selected page when it listens.
    void onTitleClicked();

    // Puts the selected page's title and subtitle into the title control and its button at the
    // right of the bar (none removes it).
    void setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle,
                  const std::shared_ptr<ui::BarButtonItem>& rightButton) override;
    using KMSideMenuController::setTitle;

    // Selecting the orders tab also clears its badge and the count of order pushes.
    void setSelectedIndex(std::size_t index) override;
    // The log-in gate: the map and messages always; other tabs only for a logged-in user, who
    // is otherwise asked to log in and stays on the current tab.
    bool shouldSelectViewController(ui::TabBarController& tabBarController,
                                    const std::shared_ptr<ui::ViewController>& page) override;

    void readMessageId(const std::string& messageId) override;
    // The messages badge: the number of unread banner messages, hidden at 0.
    void setMessageUnreadCount();

    // Asks for the start-up picture of the next start and keeps it in the picture cache.
    static void updateSplashScreenData();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    KMHomeViewController() = default;

private:
    void moveMarker();
    // The marker's centre over the selected item: d = the view's width ÷ pages, in single precision.
    double markerCentreX();
};
