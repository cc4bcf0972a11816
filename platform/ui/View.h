#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Flags.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Make.h"
#include "platform/ui/ViewTag.h"

namespace ui {

class ViewAnimation;
class ViewController;
class Window;

// Which margins and sides of a view follow a change of its superview's size.
enum class Autoresizing : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
template <>
struct IsFlagEnum<Autoresizing> : std::true_type {};

// How a view's content (an image) fills its bounds.
enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

// Options of View::animate. Curves and flags are stored only; animations do not interpolate.
enum class AnimationOptions : unsigned {
    None = 0,
    LayoutSubviews = 1 << 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,            // never completes by itself
    Autoreverse = 1 << 4,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
    TransitionCrossDissolve = 5 << 20,
};
template <>
struct IsFlagEnum<AnimationOptions> : std::true_type {};

// A rectangle of the headless view tree. Geometry is the centre, the bounds and a transform
// about the centre; the frame is derived from them. Views are made with ui::make<T>() (two
// phases: constructor, then init()) and held by shared_ptr; the superview link is weak.
//
// Animatable properties (frame, bounds, centre, transform, alpha, background colour) go through
// setters so that an animation knows the views it changes.
class View : public std::enable_shared_from_this<View> {
public:
    virtual ~View();
    // The second construction phase; subclasses call the base first and build subviews here.
    virtual void init() {}

    // Geometry.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    virtual void setCenter(const Point& center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return layer.masksToBounds; }
    void setClipsToBounds(bool clips) { layer.masksToBounds = clips; }

    bool hidden = false;
    ViewTag tag{*this};
    bool userInteractionEnabled = true;
    Autoresizing autoresizingMask = Autoresizing::None;
    bool autoresizesSubviews = true;
    ContentMode contentMode = ContentMode::ScaleToFill;
    std::string accessibilityLabel;
    std::string accessibilityIdentifier;
    Layer layer{*this};

    // The tree. Adding a view that has a superview moves it. Indexes past the end append.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    std::vector<std::shared_ptr<View>> subviews() const { return subviews_; }   // a copy: safe to mutate while iterating
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOf(const View* ancestor) const;   // true for the view itself
    // This view when its tag matches, else the first match depth-first in subview order.
    std::shared_ptr<View> viewWithTag(int tag);

    // The window at the root of the tree, if any.
    std::shared_ptr<Window> window() const;
    // The screen whose root view this is.
    std::shared_ptr<ViewController> owningViewController() const { return owningViewController_.lock(); }
    // The nearest screen up the tree: the owner of this view or of the closest ancestor that
    // has one (the responder chain).
    std::shared_ptr<ViewController> viewController() const;

    // Layout. A new view needs layout; a change of size marks it. Views in a window are laid
    // out by a pass the run loop runs soon after they are marked.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews on this view when marked, then on its subviews.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const;   // the current size unless a view knows better
    virtual void sizeToFit();                      // keeps the origin, takes sizeThatFits(current size)

    // Drawing into a recording canvas.
    virtual void drawRect(Canvas& canvas);
    Canvas render();   // draws this view into a canvas of its bounds and returns what was drawn
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }

    // Touches: the deepest visible, interactive view containing the point (in this view's
    // coordinates), later subviews first; nullptr when none.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const { return bounds_.contains(point); }
    // Coordinates between views of one tree (nullptr: the root, normally the window).
    Point convertPoint(Point point, const View* to) const;
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRect(const Rect& rect, const View* to) const;
    Rect convertRectFrom(const Rect& rect, const View* from) const;
    // Not hidden, alpha above 0.01, and the same for every ancestor.
    bool isEffectivelyVisible() const;
    // Interaction enabled here and in every ancestor.
    bool isEffectivelyInteractive() const;

    // Keyboard focus. One view of a window at a time is the first responder; the window
    // records which. Text inputs override these and call the base implementations, which move
    // the window's record: becoming first responder first resigns the current one.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;
    // Resigns the first responder inside this view (itself included). With `force` the
    // window forgets it even when it refuses. True when no first responder is left inside.
    bool endEditing(bool force);

    // Animations: end values apply at once; the completion runs on the run-loop clock after
    // delay + duration with finished = true, or at once with false when the animations of a
    // view it changed are removed (layer.removeAllAnimations()).
    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animateWithSpring(double duration, double delay, double damping, double velocity,
                                  AnimationOptions options, const std::function<void()>& changes,
                                  std::function<void(bool finished)> completion = {});
    // Old-style named animations: changes made between begin and commit belong to it.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)> didStop);
    static void commitAnimations();
    // Same as layer.removeAllAnimations().
    void removeAllAnimations() { layer.removeAllAnimations(); }
    bool hasRunningAnimations() const;

    // One line for tree dumps: class name, frame and what the view shows.
    virtual std::string describe() const;
    std::string typeName() const;

protected:
    View() = default;
    explicit View(const Rect& frame);

    // Tree notifications.
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View& subview);
    virtual void willRemoveSubview(View& subview);
    // The tag was assigned (also to the value it had).
    virtual void tagDidChange() {}

    // Applies this view's autoresizing mask after its superview's size changed from oldSize.
    void resizeWithOldSuperviewSize(Size oldSuperviewSize);
    // Records that an open animation changes this view.
    void noteAnimatedChange();
    // " (x,y,w,h)" plus flags that matter to a reader (hidden, alpha, tag), for describe().
    std::string describeGeometry() const;
    // Puts `view` into `slot` in place of the view held there, which leaves its superview; the new
    // view goes in front of the other subviews or, with `atBack`, behind them.
    void replaceSubview(std::shared_ptr<View>& slot, std::shared_ptr<View> view, bool atBack = false);

private:
    friend class ViewController;
    friend class ViewAnimation;
    friend class Layer;
    friend class ViewTag;

    void sizeChanged(Size oldSize);
    void detachFromSuperview();
    void notifyWindowChange();
    void attachAnimation(const std::shared_ptr<ViewAnimation>& animation);
    void interruptAnimations();

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    double alpha_ = 1;
    Color backgroundColor_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> owningViewController_;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    std::vector<std::shared_ptr<ViewAnimation>> animations_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
