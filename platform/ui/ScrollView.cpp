/*
 * Moves a scroll view's bounds origin as drags, flings, animated offsets and pinches require, and
 * tells the delegate and the observers what happened. A drag runs beginDragging, then dragBy
 * calls, then endDragging. endDragging works out a resting offset; when that offset differs from
 * the current one, a run-loop task later jumps to it in finishDeceleration. Zooming scales the
 * delegate's view, and the content size and offset follow it.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "platform/base/RunLoop.h"

namespace ui {
namespace {

// How far a fling carries the content: the distance a velocity decays over at the given
// per-millisecond rate.
double projectedDistance(double velocity, double rate) { return velocity / 1000.0 * rate / (1.0 - rate); }

// The page a paging scroll view comes to rest on along one axis.
double restingPage(double offset, double start, double page, double contentVelocity) {
    // A page of zero or less cannot be paged to, so the offset stays where it is.
    if (page <= 0) return offset;
    const double startPage = std::round(start / page);
    double target = std::round(offset / page);
    // A fling goes on to the next page in its direction. Example, page 320, offset 350: a forward
    // fling gives floor(1.09)+1 = 2, and a backward one gives ceil(1.09)-1 = 1.
    if (contentVelocity > 0) target = std::floor(offset / page) + 1;
    if (contentVelocity < 0) target = std::ceil(offset / page) - 1;
    // Never more than one page from where the drag began. Example, start 0: target 2 is clamped to
    // 1, giving 320.
    return std::clamp(target, startPage - 1, startPage + 1) * page;
}

}  // namespace

void ScrollView::init() {
    View::init();
    setClipsToBounds(true);
}

void ScrollView::setContentSize(Size size) {
    // An unchanged size returns before the observers run, so they hear only of real changes.
    if (contentSize_ == size) return;
    contentSize_ = size;
    setNeedsLayout();
    observers_.run([this](const Observer& observer) { observer(*this, Event::ContentSizeChanged); });
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    contentInset_ = insets;
    setNeedsLayout();
}

void ScrollView::setBounds(const Rect& newBounds) {
    const Point old = bounds().origin;
    View::setBounds(newBounds);
    // A change of size alone is not a scroll, so scrollViewDidScroll is not sent.
    if (old == newBounds.origin) return;
    setNeedsLayout();
    // Holds the view alive while the delegate runs, even if the delegate drops its last owner.
    const auto keep = shared_from_this();
    if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) { setBounds({offset, bounds().size}); }

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    std::weak_ptr<View> weak = weak_from_this();
    // The completion holds only a weak pointer. A view that is gone, or an animation that did not
    // finish, reports nothing.
    View::animate(kScrollAnimationDuration, [&] { setContentOffset(offset); }, [weak](bool finished) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || !finished) return;
        if (auto d = self->scrollDelegate()) d->scrollViewDidEndScrollingAnimation(*self);
    });
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    const Point least = minimumContentOffset();
    // Example: content height 1000 with bounds height 600 gives 400. Content height 300 gives
    // -200, which is raised to the minimum, so short content cannot be scrolled past its top.
    return {std::max(least.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(least.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point least = minimumContentOffset();
    const Point most = maximumContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

// ---- Dragging ----

bool ScrollView::beginDragging(Point fingerInWindow) {
    // A second beginDragging during a drag is refused.
    if (!scrollEnabled || dragging_) return false;
    const auto keep = shared_from_this();
    if (decelerationTask_ != 0) {
        // A touch stops the deceleration where it is going.
        base::RunLoop::main().cancel(decelerationTask_);
        decelerationTask_ = 0;
        // The fling is cut short by jumping straight to its target, since deceleration has no
        // intermediate positions.
        setContentOffset(decelerationTarget_);
    }
    dragging_ = true;
    dragStart_ = contentOffset();
    finger_ = fingerInWindow;
    liftVelocity_ = {};
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
    return true;
}

void ScrollView::dragBy(Point fingerMovement) {
    if (!dragging_) return;
    Point offset = contentOffset();
    // The content moves against the finger, and only along axes that scroll.
    if (scrollsHorizontally()) offset.x -= fingerMovement.x;
    if (scrollsVertically()) offset.y -= fingerMovement.y;
    // Without bounces the offset cannot leave the range. With bounces it may, until the drag ends.
    if (!bounces) offset = clampedOffset(offset);
    const auto keep = shared_from_this();
    setContentOffset(offset);
    finger_ = {finger_.x + fingerMovement.x, finger_.y + fingerMovement.y};
    // Observers run after the new offset is set, so they read it.
    observers_.run([this](const Observer& observer) { observer(*this, Event::DidDrag); });
}

Point ScrollView::restingOffset(Point fingerVelocity) const {
    const Point offset = contentOffset();
    // A finger moving down (positive) pushes the content offset up, so the velocity is negated.
    // Axes that do not scroll get zero.
    const Point contentVelocity{scrollsHorizontally() ? -fingerVelocity.x : 0, scrollsVertically() ? -fingerVelocity.y : 0};
    Point target = offset;
    if (pagingEnabled) {
        if (scrollsHorizontally()) target.x = restingPage(offset.x, dragStart_.x, bounds().width(), contentVelocity.x);
        if (scrollsVertically()) target.y = restingPage(offset.y, dragStart_.y, bounds().height(), contentVelocity.y);
    } else {
        // Example: 1000 points per second at the normal rate gives 1 × 0.998 / 0.002 = 499 points.
        // The fast rate gives 99 points.
        target.x += projectedDistance(contentVelocity.x, decelerationRate);
        target.y += projectedDistance(contentVelocity.y, decelerationRate);
    }
    // The clamp is what brings a bounced offset back into range when the finger lifts.
    return clampedOffset(target);
}

void ScrollView::endDragging(Point fingerVelocity) {
    if (!dragging_) return;
    const auto keep = shared_from_this();
    dragging_ = false;
    liftVelocity_ = fingerVelocity;
    const Point target = restingOffset(fingerVelocity);
    // An offset already at rest, with no fling and no overscroll, schedules no task, so
    // isDecelerating stays false.
    const bool willDecelerate = target != contentOffset();
    if (willDecelerate) {
        decelerationTarget_ = target;
        std::weak_ptr<View> weak = weak_from_this();
        decelerationTask_ = base::dispatchAfter(kDecelerationDuration, [weak] {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->finishDeceleration();
        });
    }
    // Observers run before the delegate.
    observers_.run([this](const Observer& observer) { observer(*this, Event::DidEndDragging); });
    if (auto d = scrollDelegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
}

void ScrollView::finishDeceleration() {
    // The task id is cleared before the offset moves, so scrollViewDidScroll already sees the view
    // as not decelerating.
    decelerationTask_ = 0;
    setContentOffset(decelerationTarget_);
    if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
}

// ---- Zooming ----

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = scrollDelegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoom(double scale) {
    auto view = zoomingView();
    if (!view) return;
    // The upper bound is raised to the minimum so that std::clamp never gets a lower bound above
    // its upper one.
    scale = std::clamp(scale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    const double old = zoomScale_;
    const Point origin = view->frame().origin;
    zoomScale_ = scale;
    view->setTransform(AffineTransform::scale(scale, scale));
    const Size size = view->frame().size;
    // Re-centring from the old origin keeps the view's top-left corner in place as the transform
    // scales it.
    view->setCenter({origin.x + size.width / 2, origin.y + size.height / 2});
    setContentSize(size);
    // The middle of what is shown stays in the middle.
    const Rect shown = bounds();
    // Example: bounds 300×300 at the origin, zooming from 1 to 2 gives (150×2 − 150) = 150 on each
    // axis, before clamping.
    const double ratio = old > 0 ? scale / old : 1;
    setContentOffset(clampedOffset({shown.midX() * ratio - shown.width() / 2, shown.midY() * ratio - shown.height() / 2}));
}

void ScrollView::setZoomScale(double scale, bool animated) {
    if (!animated) return applyZoom(scale);
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(kScrollAnimationDuration, [&] { applyZoom(scale); }, [weak](bool finished) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || !finished) return;
        self->notifyZoomEnded();
    });
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto view = zoomingView();
    // A rectangle of zero or negative size cannot be fitted, so it is ignored.
    if (!view || rect.width() <= 0 || rect.height() <= 0) return;
    const Size shown = bounds().size;
    // The smaller of the two ratios fits the whole rectangle. Example: bounds 300×600 and a
    // 100×100 rectangle give min(3, 6) = 3.
    const double scale = std::clamp(std::min(shown.width / rect.width(), shown.height / rect.height()),
                                    minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    const Point origin = view->frame().origin;
    auto change = [&] {
        applyZoom(scale);
        // Places the middle of the scaled rectangle, offset by the view's origin, at the middle of
        // the bounds.
        setContentOffset(clampedOffset({origin.x + rect.midX() * scale - shown.width / 2,
                                        origin.y + rect.midY() * scale - shown.height / 2}));
    };
    if (!animated) return change();
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(kScrollAnimationDuration, change, [weak](bool finished) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || !finished) return;
        self->notifyZoomEnded();
    });
}

bool ScrollView::beginZooming() {
    // A pinch needs a view to zoom, and cannot begin while another is in progress.
    if (zooming_ || !zoomingView()) return false;
    zooming_ = true;
    return true;
}

void ScrollView::zoomTo(double scale) {
    // Outside a pinch this does nothing. Use setZoomScale for programmatic zooms.
    if (zooming_) applyZoom(scale);
}

void ScrollView::endZooming() {
    if (!zooming_) return;
    const auto keep = shared_from_this();
    zooming_ = false;
    notifyZoomEnded();
}

void ScrollView::notifyZoomEnded() {
    auto view = zoomingView();
    // The view passed on may be null if the delegate no longer names one.
    if (auto d = scrollDelegate()) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

std::string ScrollView::describe() const {
    std::string out = View::describe();
    const Point offset = contentOffset();
    out += fmt::format(" offset=({:g},{:g}) content=({:g},{:g})", offset.x, offset.y, contentSize_.width,
                       contentSize_.height);
    // The zoom is shown only when it differs from 1.
    if (zoomScale_ != 1) out += fmt::format(" zoom={:g}", zoomScale_);
    return out;
}

}  // namespace ui
