#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/HandlerList.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

// What a scroll view tells its delegate. Every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

// A view that shows a part of a larger content: the content offset is the origin of its
// bounds. The user drags it (within the content, or beyond with bounces, returning when let go),
// flings it (decelerating to a rest, or to a page with paging), and zooms the view its
// delegate names. Headless: deceleration and animated changes reach their end values on the
// run-loop clock, in one step.
class ScrollView : public View {
public:
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    static constexpr double kScrollAnimationDuration = 0.3;   // animated offsets and zooms
    static constexpr double kDecelerationDuration = 0.5;       // from letting go to rest

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset changes at once; the animation ends on the clock with
    // scrollViewDidEndScrollingAnimation.
    void setContentOffset(Point offset, bool animated);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    // The range the offset rests in: the content with its insets.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceHorizontal = false;
    bool alwaysBounceVertical = false;
    bool scrollEnabled = true;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    bool scrollsToTop = true;
    bool bouncesZoom = true;
    double decelerationRate = kDecelerationRateNormal;
    std::weak_ptr<ScrollViewDelegate> delegate;

    // Zooming scales the delegate's view for zooming; the content size follows it.
    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that the rectangle (in the zooming view's own coordinates) fills the bounds.
    void zoomToRect(const Rect& rect, bool animated);

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerationTask_ != 0; }
    bool isZooming() const { return zooming_; }

    // As a finger would (the harness calls these): touch down at a point of the window, move
    // by a distance (finger movement in this view's coordinates; the content moves with the
    // finger), lift with a finger velocity in points per second. beginDragging answers false
    // when scrolling is off.
    bool beginDragging(Point fingerInWindow = {});
    void dragBy(Point fingerMovement);
    void endDragging(Point fingerVelocity);
    // Where the finger of the current (or just ended) drag is, in the window, and the velocity
    // it was lifted with.
    Point fingerInWindow() const { return finger_; }
    Point liftVelocity() const { return liftVelocity_; }
    // As two fingers pinching: false when there is no view for zooming.
    bool beginZooming();
    void zoomTo(double scale);
    void endZooming();

    std::string describe() const override;
    void setBounds(const Rect& bounds) override;

    // Accessories of the scroll view (pull-to-refresh, load-more, the keyboard a drag pulls)
    // watch it beside its delegate: told when the finger of a drag moves, when a drag ends
    // (before the delegate) and when the content size changes.
    enum class Event { DidDrag, DidEndDragging, ContentSizeChanged };
    using Observer = std::function<void(ScrollView&, Event)>;
    HandlerList<Observer>::Id addObserver(Observer observer) { return observers_.add(std::move(observer)); }
    void removeObserver(HandlerList<Observer>::Id id) { observers_.remove(id); }

    // Whether a drag moves the content that way: it is larger than the view there (with the
    // insets), or the view always bounces that way.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

protected:
    ScrollView() = default;
    explicit ScrollView(const Rect& frame) : View(frame) {}
    void init() override;

    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate.lock(); }

private:
    std::shared_ptr<View> zoomingView();
    void applyZoom(double scale);
    // Tells the delegate that a zoom has come to rest at the current scale.
    void notifyZoomEnded();
    Point clampedOffset(Point offset) const;
    Point restingOffset(Point fingerVelocity) const;
    void finishDeceleration();

    Size contentSize_;
    EdgeInsets contentInset_;
    double zoomScale_ = 1;
    bool dragging_ = false;
    bool zooming_ = false;
    Point dragStart_;
    Point finger_;
    Point liftVelocity_;
    Point decelerationTarget_;
    std::uint64_t decelerationTask_ = 0;
    HandlerList<Observer> observers_;
};

}  // namespace ui
