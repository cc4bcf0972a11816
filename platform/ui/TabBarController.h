#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

// Told when the user selects a page on the tab bar.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual void didSelectViewController(TabBarController& tabBarController,
                                         const std::shared_ptr<ViewController>& controller);
};

// Optional for a delegate: asked before a tab tap selects a page; false keeps the selection.
class TabBarControllerShouldSelect {
public:
    virtual ~TabBarControllerShouldSelect() = default;
    virtual bool shouldSelectViewController(TabBarController& tabBarController,
                                            const std::shared_ptr<ViewController>& controller) = 0;
};

// Pages switched by a tab bar. The selected page's view fills the controller's view (above
// the tab bar unless the page extends under the bottom edge or the bar is hidden) and it
// appears and disappears with the controller. Switching pages is never animated.
class TabBarController : public ViewController {
public:
    static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

    std::weak_ptr<TabBarControllerDelegate> delegate;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    // Keeps the selected page when it is among the new pages, else selects the first page.
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    // kNoSelection before pages are set.
    std::size_t selectedIndex() const { return selected_; }
    // An index past the pages is ignored.
    virtual void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabBar> tabBar() const { return tabBar_; }

    // A tap on the tab of page `index`, as the tab bar reports it: asks the delegate's
    // should-select, selects, then tells the delegate.
    void tabTapped(std::size_t index);

    void viewDidLoad() override;

protected:
    TabBarController() = default;
    void init() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    void showSelected();
    void refreshTabBar();
    Rect pageFrameFor(const ViewController& page);

    std::vector<std::shared_ptr<ViewController>> pages_;
    std::size_t selected_ = kNoSelection;
    std::shared_ptr<TabBar> tabBar_;
    std::weak_ptr<View> shownView_;
};

}  // namespace ui
