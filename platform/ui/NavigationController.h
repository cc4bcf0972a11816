#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A stack of screens with a navigation bar: the top screen's view fills the controller's
// view (below the bar when the screen does not extend under the top edge and the bar
// shows). Stack changes take effect at once; the appearance calls follow the transition order.
class NavigationController : public ViewController {
public:
    static constexpr double kStatusBarHeight = 20;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // Replaces the stack; the old top disappears and the new top appears.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    // A screen already on a stack (or presented) is not pushed.
    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top screen; nothing (nullptr) when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // Pops down to `controller`; nothing when it is not on this stack. Answers the popped screens.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    std::shared_ptr<NavigationBar> navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    void viewDidLoad() override;

protected:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root);
    void init() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    friend class NavigationBar;

    // Moves from `from` to the current top: appearance calls, views, bar.
    void transition(const std::shared_ptr<ViewController>& from, bool animated,
                    const std::vector<std::shared_ptr<ViewController>>& removed);
    void showTop();
    Rect contentFrameFor(const ViewController& controller);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::weak_ptr<View> shownView_;
};

}  // namespace ui
