/*
 * Replaces the system tab bar with a drawn one. viewDidLoad hides the system bar. Each
 * setViewControllers call rebuilds myTabBarItemArray from the fixed tabbarData table, making one
 * item per page tagged with its index, and highlights the first. A tap goes through
 * changeMyTabBarStatus, which asks the delegate and then calls setSelectedIndex; that moves the
 * highlight from the old item to the new one around the base selection.
 */
#include "app/KMTabBarController.h"

#include "KMUIKit/WeakSelf.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kHairlineHeight = 0.5;

}  // namespace

const std::vector<KMTabBarController::TabItem>& KMTabBarController::tabbarData() {
    // The table is in page order: page i takes entry i for its title and its off and on icons.
    static const std::vector<TabItem> items = {
        {"服务", "TabServerIconOff", "TabServerIconOn"},
        {"订单", "TabOrderIconOff", "TabOrderIconOn"},
        {"钱包", "TabCaptialIconOff", "TabCaptialIconOn"},
        {"爱车", "TabICarIconOff", "TabICarIconOn"},
        {"消息", "TabMessageIconOff", "TabMessageIconOn"},
    };
    return items;
}

void KMTabBarController::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers, bool animated) {
    ui::TabBarController::setViewControllers(std::move(controllers), animated);
    myTabBarItemArray.clear();
    createMyTabBarWithTabbarData(tabbarData());
    // Only the first item's look is set here; the base selection is not changed.
    if (!myTabBarItemArray.empty()) myTabBarItemArray.front()->setSelected(true);
}

void KMTabBarController::createMyTabBarWithTabbarData(const std::vector<TabItem>& data) {
    myTabBar = ui::make<ui::View>();
    const ui::Rect b = view()->bounds();
    const std::size_t pages = viewControllers().size();
    // The table names five items; pages past it get none.
    for (std::size_t i = 0; i < pages && i < data.size(); ++i) {
        // The items split the width by the number of pages, not by the table's size. Five pages on
        // 375 give 75 each. Six pages give 62.5 each, and the sixth page gets no item.
        const double width = b.width() / static_cast<double>(pages);
        auto item = ui::make<KMTabBarItemView>(ui::Rect{width * static_cast<double>(i), 0, width, kTabBarHeight});
        item->setWithImageName(data[i].offIcon, data[i].onIcon, data[i].title);
        item->addTarget(ui::ControlEvent::TouchUpInside,
                        KMKit::weakCallback(this, [](KMTabBarController& self, ui::Control& sender) {
                            self.changeMyTabBarStatus(static_cast<KMTabBarItemView&>(sender));
                        }));
        // The tag is the page index, which changeMyTabBarStatus reads back.
        item->tag = static_cast<int>(i);
        myTabBar->addSubview(item);
        myTabBarItemArray.push_back(item);
    }
    myTabBar->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    myTabBar->setBackgroundColor(ui::Color::white(0.98, 0.95));
    myTabBar->userInteractionEnabled = true;
    myTabBar->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;   // stays at the bottom
    view()->addSubview(myTabBar);

    auto hairline = ui::make<ui::View>(ui::Rect{0, 0, b.width(), kHairlineHeight});
    hairline->setBackgroundColor(ui::Color::white(0.7, 0.9));
    myTabBar->addSubview(hairline);
}

void KMTabBarController::changeMyTabBarStatus(const KMTabBarItemView& item) {
    const auto index = static_cast<std::size_t>(item.tag);
    if (index >= viewControllers().size()) return;
    // Keeps this controller alive while the delegate's callback runs.
    const auto self = shared_from_this();
    // Only a delegate that implements TabBarControllerShouldSelect is asked. A refusal leaves both
    // the selection and the highlight unchanged.
    if (auto asks = std::dynamic_pointer_cast<ui::TabBarControllerShouldSelect>(delegate.lock())) {
        if (!asks->shouldSelectViewController(*this, viewControllers()[index])) return;
    }
    if (index != selectedIndex()) setSelectedIndex(index);
}

void KMTabBarController::setSelectedIndex(std::size_t index) {
    if (index >= viewControllers().size()) return;
    const std::size_t current = selectedIndex();
    // The old item is un-highlighted only when the current index is valid for both the pages and
    // the items.
    if (current < viewControllers().size() && current < myTabBarItemArray.size())
        myTabBarItemArray[current]->setSelected(false);
    ui::TabBarController::setSelectedIndex(index);
    if (index < myTabBarItemArray.size()) myTabBarItemArray[index]->setSelected(true);
}

void KMTabBarController::setBadgeValue(const std::optional<std::string>& value, std::size_t index) {
    if (index >= myTabBarItemArray.size()) return;
    myTabBarItemArray[index]->setBadgeValue(value);
}

void KMTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    hasInited = true;
    // hasInited is set once the base view has loaded. The system bar stays hidden, so only
    // myTabBar shows.
    tabBar()->hidden = true;
}

void KMTabBarController::viewWillAppear(bool animated) {
    ui::TabBarController::viewWillAppear(animated);
    // Inside a navigation controller, the navigation bar is hidden without animation.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}
