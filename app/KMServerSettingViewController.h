#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/TableView.h"

class KMAddressHostView;

// "内部设置", a screen for development: the API hosts with the active one marked; another
// host can be made active, edited or deleted through an option sheet, and hosts added through
// a card. When the screen goes away it stores the list and re-creates the API session on the
// active host over https. Nothing in the application opens it; it is pushed on a stack.
class KMServerSettingViewController : public KMBaseViewController,
                                      public KMAlertViewDelegate,
                                      public KMAlertSheetDelegate,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static std::shared_ptr<KMServerSettingViewController> create();

    std::vector<std::string> serviceArray;   // the screen's copy of the host list
    std::shared_ptr<KMAddressHostView> hostView;
    std::shared_ptr<ui::TableView> tableView;

    // The host card's button: adds or replaces the host that the card holds.
    void onAddHost();
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "KMServerSettingViewController"; }

    // The option sheet's rows.
    static constexpr long kMakeActive = 1;
    static constexpr long kEdit = 2;
    static constexpr long kDelete = 3;

protected:
    KMServerSettingViewController() = default;

private:
    void showHostCard(int position, const std::string& text);
    void reloadHosts();
};
