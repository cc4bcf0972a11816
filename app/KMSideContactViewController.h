#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/TableView.h"

class KMCSConversationLauncher;
class KMHomeViewController;
class KMUserInforView;

// The side drawer of the home: the user's header (a tap opens the profile), five rows (help,
// service car types, online customer service, WeChat share, service agreement), the version,
// the operator's line and log-out. Its view is as wide as the screen; the home shows its right
// four fifths.
class KMSideContactViewController : public KMBaseViewController,
                                    public KMAlertViewDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 40;
    static constexpr long kLogoutButtonIndex = 1;   // "确定"

    // The home, which pushes the pages, selects the map tab and closes the drawer.
    std::weak_ptr<KMHomeViewController> sideController;
    // The customer-service entry of the drawer: source "profile_center", pages pushed on the
    // home, the wait shown on the drawer. Made by the customer-service module; while there is
    // none, the row does nothing.
    std::shared_ptr<KMCSConversationLauncher> conversationLauncher;

    std::shared_ptr<KMUserInforView> userInforView;
    std::shared_ptr<ui::TableView> productServiceTableView;
    std::vector<std::string> dataArray;

    void viewDidLoad() override;
    // Refreshes the header: the side menu sends this at every opening.
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "KMSideContactViewController"; }

    void tapUserInforView();
    void logoutBtnClick();
    void showCSViewController();
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    KMSideContactViewController() = default;

private:
    void layoutBackgroundView();
    void shareToWeChat();
    // Logs out on this device, whatever the server answered: the map tab, the drawer closed.
    void finishLogout();
};
