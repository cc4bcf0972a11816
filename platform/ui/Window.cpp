/*
 * Holds a root of the view tree and the state around it: on init it starts hidden, fills the main
 * screen and registers itself in the application's window list. setRootViewController swaps the
 * root screen and its presentation chain, and brackets the swap with appearance callbacks only
 * when the window is shown. Key-window state lives in the Application; windows only write and
 * compare against it. A transition is recorded together with the animation that set it, and one
 * pending flag shared by all windows coalesces layout requests into a single run-loop pass.
 */
#include "platform/ui/Window.h"

#include <fmt/format.h>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"
#include "platform/ui/Application.h"
#include "platform/ui/TransitionScheduler.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"

namespace ui {
namespace {

// One pending flag for every window: scheduleLayoutPass sets it and layoutAllWindows clears it.
bool& layoutPassPending() {
    static base::SharedValue<bool> pending;
    return *pending;
}

// A screen and the screens it presents, bottom first.
std::vector<std::shared_ptr<ViewController>> presentationChain(const std::shared_ptr<ViewController>& root) {
    std::vector<std::shared_ptr<ViewController>> chain;
    // Follows presentedViewController links until one is null. Root A presenting B, which presents
    // C, gives {A, B, C}; a null root gives an empty chain.
    for (auto c = root; c; c = c->presentedViewController()) chain.push_back(c);
    return chain;
}

}  // namespace

void Window::init() {
    View::init();
    // A new window runs no appearance callbacks until makeKeyAndVisible clears this flag.
    hidden = true;   // until shown
    setFrame(Application::shared().mainScreenBounds);
    Application::shared().windows_.push_back(std::static_pointer_cast<Window>(shared_from_this()));
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same controller again, including null over null, does nothing, so no screen
    // disappears and reappears.
    if (controller == rootViewController_) return;
    TransitionScheduler::flush();
    const bool shown = !hidden;
    const auto oldChain = presentationChain(rootViewController_);
    std::vector<std::shared_ptr<ViewController>> leaving;
    if (shown) {
        // Only screens of a shown window that report being on screen get disappearance callbacks;
        // a hidden window collects none.
        for (const auto& c : oldChain) {
            if (c->isOnScreen()) leaving.push_back(c);
        }
    }
    // Calling view() here makes the new root's view exist before its beginAppearanceTransition
    // runs.
    if (controller) controller->view();
    // All begins run before anything is detached, and all ends run after the new view is inserted,
    // so each begin/end pair brackets the whole swap.
    for (const auto& c : leaving) c->beginAppearanceTransition(false, false);
    if (shown && controller) controller->beginAppearanceTransition(true, false);

    // Every old controller loses its presentation links, even those not on screen. isViewLoaded is
    // checked first so view() is not called on a controller whose view was never loaded, and a
    // view that now sits in another superview is left in place.
    for (const auto& c : oldChain) {
        c->presented_.reset();
        c->presenting_.reset();
        if (c->isViewLoaded() && c->view()->superview().get() == this) c->view()->removeFromSuperview();
    }
    rootViewController_ = controller;
    if (controller) {
        const auto content = controller->view();
        content->setFrame(bounds());
        // Index 0 puts the root's view below every other subview of the window.
        insertSubview(content, 0);
    }

    for (const auto& c : leaving) c->endAppearanceTransition();
    if (shown && controller) controller->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    // An already visible window only becomes key; its root does not appear a second time.
    if (!hidden) return;
    hidden = false;
    if (rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        rootViewController_->endAppearanceTransition();
    }
    scheduleLayoutPass();
}

void Window::makeKeyWindow() {
    Application::shared().keyWindow_ = std::static_pointer_cast<Window>(shared_from_this());
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return Application::shared().keyWindow(); }

void Window::setAnimationTransition(WindowTransition transition) {
    const auto animation = ViewAnimation::current();
    // Outside an open animation the call returns without recording anything.
    if (!animation) return;
    noteAnimatedChange();
    transition_ = transition;
    // Held weakly, so the transition lapses once the animation object is gone.
    transitionAnimation_ = animation;
}

std::optional<WindowTransition> Window::runningTransition() const {
    const auto animation = transitionAnimation_.lock();
    // A live animation that no longer runs on this window also gives no transition.
    if (!animation || !animation->runsOn(*this)) return std::nullopt;
    return transition_;
}

std::vector<std::shared_ptr<Window>> Window::visibleWindows() { return Application::shared().windows(); }

void Window::layoutAllWindows() {
    // Cleared before the loop, so a layout that asks for another pass posts a new one instead of
    // being ignored.
    layoutPassPending() = false;
    for (const auto& window : visibleWindows()) window->layoutIfNeeded();
}

void Window::scheduleLayoutPass() {
    if (layoutPassPending()) return;
    layoutPassPending() = true;
    base::RunLoop::main().postDelayed(0, [] {
        // Checked again when the task runs: if layoutAllWindows already ran directly, the flag is
        // false and the task does nothing.
        if (layoutPassPending()) layoutAllWindows();
    });
}

std::string Window::describe() const {
    std::string out = View::describe();
    // The level is shown only when it differs from the normal level.
    if (windowLevel != kLevelNormal) out += fmt::format(" level={}", windowLevel);
    if (isKeyWindow()) out += " key";
    if (runningTransition() == WindowTransition::CurlDown) out += " transition=curl-down";
    return out;
}

}  // namespace ui
