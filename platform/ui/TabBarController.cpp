/*
 * Holds a list of page controllers and shows the selected page's view inside its own view, with a
 * tab bar pinned to the bottom. Every selection change, whether it comes from setViewControllers,
 * setSelectedIndex or a tab tap, goes through the same steps. It flushes the transition scheduler,
 * wraps the change in beginChildSwitch and endChildSwitch when on screen, and calls showSelected,
 * which refreshes the bar and swaps the content view. The tab bar reaches back to this controller
 * only through the two weak callbacks set in init.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/TransitionScheduler.h"

namespace ui {

void TabBarControllerDelegate::didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) {}

void TabBarController::init() {
    ViewController::init();
    tabBar_ = make<TabBar>();
    // The callbacks hold this controller weakly, so the bar it owns does not keep it alive.
    const std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    tabBar_->onTap_ = [weak](std::size_t index) {
        if (auto self = weak.lock()) self->tabTapped(index);
    };
    // Lets the bar reread page titles at each layout, so a changed page title shows without
    // another setTitles call.
    tabBar_->titles_ = [weak] {
        std::vector<std::string> titles;
        if (auto self = weak.lock()) {
            for (const auto& page : self->pages_) titles.push_back(page->title());
        }
        return titles;
    };
}

void TabBarController::viewDidLoad() {
    ViewController::viewDidLoad();
    const Rect b = view()->bounds();
    // The bar takes the bottom kHeight points of the view, and the masks keep it there as the view
    // resizes.
    tabBar_->setFrame({0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    tabBar_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin;
    view()->addSubview(tabBar_);
    // Shows any page selected before the view loaded, because showSelected returned early until
    // now.
    showSelected();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const {
    if (auto page = selectedViewController()) return {page};
    return {};
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < pages_.size() ? pages_[selected_] : nullptr;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    // Null entries are dropped first, so every page below is non-null.
    std::erase(controllers, nullptr);
    TransitionScheduler::flush();
    const auto old = selectedViewController();
    for (const auto& page : pages_) {
        // Only a page that is left out of the new list and is still parented here loses its
        // parent. A page already moved to another parent is left alone.
        if (std::find(controllers.begin(), controllers.end(), page) == controllers.end() &&
            page->parentViewController().get() == this) {
            clearParentOf(*page);
        }
    }
    pages_ = std::move(controllers);
    const auto self = shared_from_this();
    for (const auto& page : pages_) setParentOf(*page, self);
    const auto kept = std::find(pages_.begin(), pages_.end(), old);
    // Example: with old pages [A, B, C] and B selected, a new list [C, B] gives index 1, [C, D]
    // gives 0, and an empty list gives kNoSelection.
    selected_ = pages_.empty() ? kNoSelection
                : kept != pages_.end() ? static_cast<std::size_t>(kept - pages_.begin()) : 0;
    const auto now = selectedViewController();
    // Appearance callbacks run only when the shown page actually changes while on screen.
    const bool onScreen = isOnScreen() && old != now;
    if (onScreen) beginChildSwitch(old, now, false);
    showSelected();
    if (onScreen) endChildSwitch(old, now);
}

void TabBarController::setSelectedIndex(std::size_t index) {
    // Also returns on kNoSelection, which is past any page count, and on re-selecting the current
    // page.
    if (index >= pages_.size() || index == selected_) return;
    TransitionScheduler::flush();
    const auto old = selectedViewController();
    selected_ = index;
    const auto now = selectedViewController();
    const bool onScreen = isOnScreen();
    if (onScreen) beginChildSwitch(old, now, false);
    showSelected();
    if (onScreen) endChildSwitch(old, now);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    // A controller that is not among the pages is ignored.
    auto it = std::find(pages_.begin(), pages_.end(), controller);
    if (it != pages_.end()) setSelectedIndex(static_cast<std::size_t>(it - pages_.begin()));
}

void TabBarController::tabTapped(std::size_t index) {
    if (index >= pages_.size()) return;
    // Keeps this controller alive through the delegate calls below.
    const auto self = shared_from_this();
    const auto page = pages_[index];
    auto listener = delegate.lock();
    // Only a delegate that also implements TabBarControllerShouldSelect is asked. A refusal skips
    // both the selection and didSelect.
    if (auto asks = std::dynamic_pointer_cast<TabBarControllerShouldSelect>(listener)) {
        if (!asks->shouldSelectViewController(*this, page)) return;
    }
    setSelectedIndex(index);
    // Sent even when the tapped page was already selected: setSelectedIndex then does nothing, but
    // this line still runs.
    if (listener) listener->didSelectViewController(*this, page);
}

Rect TabBarController::pageFrameFor(const ViewController& page) {
    const Rect b = view()->bounds();
    // Example: a 320 by 480 view gives the page 320 by 431, or the full 480 when the bar is hidden
    // or the page extends under the bottom edge. The max keeps the height at 0 or more when the
    // view is shorter than the bar.
    if (tabBar_->hidden || hasFlag(page.edgesForExtendedLayout, RectEdge::Bottom)) return b;
    return {b.x(), b.y(), b.width(), std::max(0.0, b.height() - TabBar::kHeight)};
}

void TabBarController::showSelected() {
    refreshTabBar();
    if (!isViewLoaded()) return;
    const auto root = view();
    const auto page = selectedViewController();
    const auto content = page ? page->view() : nullptr;
    // The old content is removed only while it still sits directly in the root view, so a view
    // that was moved elsewhere is left alone.
    if (auto shown = shownView_.lock(); shown && shown != content && shown->superview() == root) {
        shown->removeFromSuperview();
    }
    shownView_ = content;
    if (!content) return;
    content->setFrame(pageFrameFor(*page));
    // Index 0 puts the page below the tab bar, which was added earlier.
    if (content->superview() != root) root->insertSubview(content, 0);
}

void TabBarController::refreshTabBar() {
    std::vector<std::string> titles;
    for (const auto& page : pages_) titles.push_back(page->title());
    // Runs even before the view loads, so the bar's buttons always match the pages.
    tabBar_->setTitles(titles, selected_);
}

}  // namespace ui
