/*
 * Runs a screen's life: its view is loaded lazily and can be swapped in place, containers are
 * found up the parent chain, and modal presentation is handled at the outermost container.
 * Presenting links the host's presented_ (strong) to the screen's presenting_ (weak); dismissing
 * unwinds the whole chain. Appearance moves Disappeared, Appearing, Appeared, Disappearing through
 * begin/end pairs forwarded to appearanceChildren(). TransitionScheduler::run delivers the end
 * calls together with the completion.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TransitionScheduler.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// The closest controller of type T among the ancestors of `controller`, or nullptr.
template <class T>
std::shared_ptr<T> nearestContainer(const ViewController& controller) {
    // The first match wins, so a navigation controller nested inside a tab bar controller is found
    // before any outer one.
    for (auto c = controller.parentViewController(); c; c = c->parentViewController()) {
        if (auto container = std::dynamic_pointer_cast<T>(c)) return container;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<View> ViewController::view() {
    // loadingView_ makes a view() call made inside loadView() return null instead of recursing.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // The fallback for a loadView() that sets no view; unlike the default loadView(), it gets
        // no autoresizing mask.
        if (!view_) setView(make<View>(Application::shared().mainScreenBounds));
        loadingView_ = false;
        // Runs after the flag is cleared, so view() inside viewDidLoad returns the loaded view.
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    auto plain = make<View>(Application::shared().mainScreenBounds);
    plain->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    setView(plain);
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Covers setting the same view again, and null over null.
    if (view == view_) return;
    auto old = std::move(view_);
    view_ = std::move(view);
    if (view_) view_->owningViewController_ = weak_from_this();
    if (!old) return;
    old->owningViewController_.reset();
    auto parent = old->superview();
    // A swap happens only when the old view sat in a superview and the new one is not null;
    // otherwise the old view just loses its owner.
    if (!parent || !view_) return;
    const auto siblings = parent->subviews();
    // With siblings [a, old, b] the index is 1: inserting gives [a, new, old, b], and removing old
    // leaves [a, new, b].
    const auto at = std::find(siblings.begin(), siblings.end(), old) - siblings.begin();
    view_->setFrame(old->frame());
    parent->insertSubview(view_, static_cast<std::size_t>(at));
    old->removeFromSuperview();
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem.setTitle(std::move(title));
    // Marks the bar of the nearest tab bar controller for layout.
    if (auto tabs = tabBarController()) tabs->tabBar()->setNeedsLayout();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return nearestContainer<NavigationController>(*this);
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return nearestContainer<TabBarController>(*this);
}

std::shared_ptr<ViewController> ViewController::outermost() {
    auto c = shared_from_this();
    while (auto parent = c->parentViewController()) c = parent;
    return c;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Any child answers for its outermost container, which holds the modal links.
    return const_cast<ViewController*>(this)->outermost()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return const_cast<ViewController*>(this)->outermost()->presenting_.lock();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    auto host = outermost();
    // Rejected: no screen, the host itself, a host already presenting, or a screen already
    // presented, presenting or held by a container.
    if (!controller || controller == host || host->presented_ || controller->presenting_.lock() ||
        controller->parentViewController() || controller->presented_) {
        return;
    }
    // isViewLoaded() avoids loading the host's view just to look for a window.
    auto window = host->isViewLoaded() ? host->view()->window() : nullptr;
    if (!window) return;
    TransitionScheduler::flush();
    host->presented_ = controller;
    controller->presenting_ = host;
    auto view = controller->view();
    // The host gets disappearance calls only when it is on screen.
    const bool covers = host->isOnScreen();
    if (covers) host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    view->setFrame(window->bounds());
    window->addSubview(view);
    // The captured shared pointers keep both screens alive until the did-calls, which come host
    // first and then the presented screen.
    TransitionScheduler::run(animated, [host, controller, covers, completion = std::move(completion)] {
        if (covers) host->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion) completion();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto self = outermost();
    // The presenter: this screen when it presents, otherwise the one that presented it.
    auto host = self->presented_ ? self : self->presenting_.lock();
    if (!host || !host->presented_) return;
    TransitionScheduler::flush();
    std::vector<std::shared_ptr<ViewController>> chain;
    // When A presents B, which presents C, dismissing from A gives the chain [B, C] with top C;
    // only C and A get appearance calls.
    for (auto c = host->presented_; c; c = c->presented_) chain.push_back(c);
    auto top = chain.back();
    const bool uncovers = host->isViewLoaded() && host->view()->window() != nullptr;
    top->beginAppearanceTransition(false, animated);
    if (uncovers) host->beginAppearanceTransition(true, animated);
    host->presented_.reset();
    // Every screen in the chain is unlinked and its view removed, not just the top.
    for (const auto& c : chain) {
        c->presented_.reset();
        c->presenting_.reset();
        if (c->isViewLoaded()) c->view()->removeFromSuperview();
    }
    TransitionScheduler::run(animated, [host, top, uncovers, completion = std::move(completion)] {
        top->endAppearanceTransition();
        if (uncovers) host->endAppearanceTransition();
        if (completion) completion();
    });
}

std::string ViewController::className() const { return typeName(typeid(*this)); }

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Drops appearing while Appearing or Appeared, and disappearing while Disappearing or
    // Disappeared.
    if (appearing == isOnScreen()) return;
    // Keeps this screen alive while overrides run that might drop its last reference.
    const auto self = shared_from_this();
    // Kept for the did-call that endAppearanceTransition() sends later.
    transitionAnimated_ = animated;
    if (appearing) {
        view();
        appearState_ = AppearState::Appearing;
        viewWillAppear(animated);
    } else {
        appearState_ = AppearState::Disappearing;
        viewWillDisappear(animated);
    }
    // Children get their will-calls after their parent's.
    for (const auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::beginChildSwitch(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated) {
    // The incoming view is loaded before any will-call is sent.
    if (to) to->view();
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
}

void ViewController::endChildSwitch(const std::shared_ptr<ViewController>& from,
                                    const std::shared_ptr<ViewController>& to) {
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
}

void ViewController::endAppearanceTransition() {
    const auto self = shared_from_this();
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        // No transition under way: children are left alone too.
        return;
    }
    for (const auto& child : appearanceChildren()) child->endAppearanceTransition();
}

}  // namespace ui
