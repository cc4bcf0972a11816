#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class ViewAnimation;
class ViewController;

// The transitions a window can run while an animation changes it. The change applies at once,
// as with every animation; the transition is recorded while it runs (the renderer draws the
// window as it ends up).
enum class WindowTransition { CurlDown };

// A root of the view tree on the screen. Its subviews are the root screen's view followed by
// the views of the screens presented over it; overlay windows stack above by level. A window
// also records which of its views is the first responder.
class Window : public View {
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    double windowLevel = kLevelNormal;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    // The old root and what it presents disappear; the new root loads its view, which fills
    // the window, and appears.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();
    // The windows made visible and not hidden since, lowest level first (equal levels in the
    // order they were shown).
    static std::vector<std::shared_ptr<Window>> visibleWindows();

    // Inside an open animation (a named one between View::beginAnimations and commitAnimations,
    // or an animate block), the window's changes run with the transition until the animation
    // ends or the window's animations are removed. Outside of one, nothing happens.
    void setAnimationTransition(WindowTransition transition);
    // The transition running on the window now, if any.
    std::optional<WindowTransition> runningTransition() const;

    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    // Moves the record only; View::becomeFirstResponder / resignFirstResponder call this.
    void setFirstResponder(const std::shared_ptr<View>& view) { firstResponder_ = view; }

    // Lays out the marked views of every visible window now (the pass the run loop runs).
    static void layoutAllWindows();
    // Posts one layout pass to the run loop unless one is waiting.
    static void scheduleLayoutPass();

    std::string describe() const override;

protected:
    Window() = default;
    void init() override;   // fills the main screen

private:
    friend class ViewController;

    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> firstResponder_;
    WindowTransition transition_ = WindowTransition::CurlDown;
    std::weak_ptr<ViewAnimation> transitionAnimation_;
};

}  // namespace ui
