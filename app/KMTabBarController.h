#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/KMTabBarItemView.h"
#include "platform/ui/TabBarController.h"

// A tab bar controller that hides the platform's bar and draws its own: one KMTabBarItemView
// per page, titled and iconed from a fixed table of the home's five tabs, with badges.
class KMTabBarController : public ui::TabBarController {
public:
    static constexpr double kTabBarHeight = 49;

    // One entry of the item table: the title, the off icon and the on icon.
    struct TabItem {
        std::string title;
        std::string offIcon;
        std::string onIcon;
    };
    static const std::vector<TabItem>& tabbarData();

    std::shared_ptr<ui::View> myTabBar;
    std::vector<std::shared_ptr<KMTabBarItemView>> myTabBarItemArray;   // in page order; an item's tag is its index
    bool hasInited = false;

    // The platform's, then a new bar from the item table with item 0 selected.
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers, bool animated = false) override;
    void createMyTabBarWithTabbarData(const std::vector<TabItem>& data);
    // An index outside the pages is ignored.
    void setSelectedIndex(std::size_t index) override;
    // An index without an item is ignored.
    void setBadgeValue(const std::optional<std::string>& value, std::size_t index);
    // A tap on an item: asks the delegate, then selects the item's page unless it is selected.
    void changeMyTabBarStatus(const KMTabBarItemView& item);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    KMTabBarController() = default;
};
