#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/HandlerList.h"
#include "platform/ui/Make.h"

namespace ui {

class GestureRecognizer;
class View;

// Where a recogniser is in its gesture. Discrete recognisers (taps) go from Possible straight
// to Ended (recognised); continuous ones go through Began, Changed... and Ended or Cancelled.
enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Optional answers a recogniser asks of its delegate.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // Whether `recognizer` may recognise while `other` recognises the same touches.
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/, GestureRecognizer& /*other*/) {
        return false;
    }
};

// Turns touches on a view into a gesture and reports its states to target handlers. The
// headless toolkit has no touch screen: touch delivery (the test harness) drives recognisers
// through the "as touches would" calls of each kind. Attach one to a view with
// addGestureRecognizer(); the view keeps it for as long as the view lives.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using HandlerId = std::uint64_t;
    using Handler = std::function<void(GestureRecognizer& recognizer)>;

    virtual ~GestureRecognizer() = default;
    // The second construction phase (ui::make); subclasses set themselves up here.
    virtual void init() {}

    HandlerId addTarget(Handler handler);
    HandlerId addTarget(std::function<void()> handler);
    void removeTarget(HandlerId id);

    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    // Where the gesture is (the centroid of its touches), in the given view's coordinates
    // (nullptr: the window's).
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return touches_; }

    bool enabled = true;
    bool cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate;

    // Whether touches at `locationInWindow` with this many fingers may start this gesture:
    // enabled, on a visible view that takes touches, the right touch count, and the delegate
    // agrees. Touch delivery asks this before driving.
    bool canBegin(Point locationInWindow, int touches);
    // Whether this recogniser may recognise together with `other`: either delegate agrees, or
    // `other` cannot keep this one from recognising (see the two hooks below).
    bool canRecognizeWith(GestureRecognizer& other);

    // Hooks of a kind of recogniser: whether, once recognising, it may keep `other` from
    // recognising the same touches, and whether `other` may keep it from recognising. A
    // recogniser that must never be blocked answers false to the second.
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& /*other*/) const { return true; }
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& /*other*/) const { return true; }

    // Makes this recogniser wait until `other` can no longer recognise the touches: it
    // recognises only once `other` has failed (a single tap waits until a double tap can no
    // longer come), and not at all when `other` recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { requiredToFail_ = other; }
    std::shared_ptr<GestureRecognizer> requiredToFail() const { return requiredToFail_.lock(); }

protected:
    GestureRecognizer() = default;

    // Makes a recogniser of a kind, with `handler` (if any) as its first target.
    template <class Recognizer>
    static std::shared_ptr<Recognizer> makeWithHandler(std::function<void()> handler) {
        auto recognizer = make<Recognizer>();
        if (handler) recognizer->addTarget(std::move(handler));
        return recognizer;
    }

    virtual bool acceptsTouchCount(int touches) const = 0;
    // Sets the state and tells the handlers (for every state but Possible and Failed); a gesture
    // that ends, is cancelled or fails returns to Possible afterwards.
    void setState(GestureState state);
    void setLocation(Point locationInWindow) { location_ = locationInWindow; }

private:
    friend void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer);
    friend void removeGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer);

    HandlerList<Handler> targets_;
    GestureState state_ = GestureState::Possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizer> requiredToFail_;
    Point location_;
    int touches_ = 0;
};

// Attaches a recogniser to a view (moving it from any view it was on). The views recognisers
// are kept in a registry beside the view tree, keyed by view.
void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer);
void removeGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer);
// The recognisers of a view, in the order added.
std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view);

}  // namespace ui
