#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Flags.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;

// How long an animated screen transition (push, pop, present, dismiss) takes on the clock.
inline constexpr double kTransitionDuration = 0.35;

// Edges of a screen's view that may extend under the bars.
enum class RectEdge : unsigned { None = 0, Top = 1 << 0, Left = 1 << 1, Bottom = 1 << 2, Right = 1 << 3, All = 15 };
template <>
struct IsFlagEnum<RectEdge> : std::true_type {};

// A screen: it owns a view that it loads on first use, and is told when that view appears
// and disappears. Every transition sends, in this order: old will-disappear, new
// will-appear, old did-disappear, new did-appear; animated transitions send the did-calls
// after kTransitionDuration on the clock, the rest at once. Made with ui::make<T>().
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    virtual ~ViewController() = default;
    virtual void init() {}

    // The view, loaded on first access: loadView, then viewDidLoad (once).
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the view; a view on screen is swapped in place with the same frame.
    void setView(std::shared_ptr<View> view);
    virtual void loadView();      // makes a plain view over the main screen
    virtual void viewDidLoad() {}

    // Appearance calls. The toolkit sends them during transitions; code may also call them
    // directly (a direct call changes no state and reaches no other screen).
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    virtual void setTitle(std::string title);
    NavigationItem navigationItem{*this};
    RectEdge edgesForExtendedLayout = RectEdge::All;

    // Containers, nearest first; nullptr when none.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal screens. A screen presents from its outermost container. Presenting while that
    // container already presents, or a screen that already has a place, is ignored, and so is
    // presenting from a screen that is not in a window. The presented view covers the window.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this screen (or its container) presents, or else this screen itself when
    // it was presented; the completion runs after the transition. Nothing to dismiss: nothing
    // happens and the completion does not run.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;

    // The run-time class name ("KMOrderDetailViewController").
    virtual std::string className() const;

    // Where the screen is in its appearance.
    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };
    AppearState appearState() const { return appearState_; }
    bool isOnScreen() const { return appearState_ == AppearState::Appearing || appearState_ == AppearState::Appeared; }

    // Transition plumbing for containers and windows: begin sends the will-call (loading the
    // view first) and forwards it to the shown children; end sends the matching did-call.
    // Calls that would repeat the current state are dropped.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    ViewController() = default;

    // The children that appear and disappear with this screen (a stack's top, the selected page).
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const { return {}; }
    static void setParentOf(ViewController& child, const std::shared_ptr<ViewController>& parent) { child.parent_ = parent; }
    static void clearParentOf(ViewController& child) { child.parent_.reset(); }
    // The outermost container of this screen (itself when it has none).
    std::shared_ptr<ViewController> outermost();
    // A container switching its shown child from `from` to `to` (either may be null): begin loads
    // the view of `to` and sends the will-calls, `from` first; end sends the did-calls in the same order.
    static void beginChildSwitch(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                 bool animated);
    static void endChildSwitch(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to);

private:
    friend class Window;

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    AppearState appearState_ = AppearState::Disappeared;
    bool transitionAnimated_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
