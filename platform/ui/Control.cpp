/*
 * Implements a control's handler list, its three boolean states and a touch-tracking state machine
 * that turns touch down, moves, up and cancel into control events. Each touch step checks
 * tracking_, updates touchInside_ and the highlighted state, then sends one event. The state
 * setters call stateDidChange only on a real change. Steps that may run handlers first take a
 * shared reference to the control so that it outlives them.
 */
#include "platform/ui/Control.h"

namespace ui {

Control::HandlerId Control::addTarget(ControlEvent events, Handler handler) {
    return targets_.add({events, std::move(handler)});
}

Control::HandlerId Control::addTarget(ControlEvent events, std::function<void()> handler) {
    // Wraps the argument-less callback in a sender-taking handler; an empty callback is still
    // stored, but it does nothing when run.
    return addTarget(events, [handler = std::move(handler)](Control&) {
        if (handler) handler();
    });
}

void Control::removeTarget(HandlerId id) { targets_.remove(id); }

void Control::removeAllTargets() { targets_.clear(); }

void Control::sendActions(ControlEvent events) {
    const auto self = shared_from_this();   // a handler may drop the last other reference
    targets_.run([&](const Target& target) {
        // A target matches when its mask shares any bit with `events`, so one send of TouchDown |
        // ValueChanged reaches handlers registered for either.
        if ((target.events & events) != ControlEvent{} && target.handler) target.handler(*this);
    });
}

bool Control::hasTargets(ControlEvent events) const {
    return targets_.any([&](const Target& target) { return (target.events & events) != ControlEvent{}; });
}

void Control::setEnabled(bool enabled) {
    // The early return keeps stateDidChange to actual changes; setting the same value twice calls
    // it once.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const {
    // Normal is 0, so an enabled, unselected, unhighlighted control answers the empty set;
    // disabled and selected gives Disabled | Selected, which is 6.
    ControlState s = ControlState::Normal;
    if (highlighted_) s = s | ControlState::Highlighted;
    if (!enabled_) s = s | ControlState::Disabled;
    if (selected_) s = s | ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

bool Control::canBeTapped() const { return enabled_ && isEffectivelyVisible() && isEffectivelyInteractive(); }

bool Control::tap() {
    // Keeps the control alive between touchDown returning and touchUp starting, since TouchDown
    // handlers may drop other references.
    const auto self = shared_from_this();
    if (!touchDown()) return false;
    touchUp();
    return true;
}

bool Control::touchDown() {
    if (!canBeTapped()) return false;
    const auto self = shared_from_this();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    return true;
}

void Control::touchMoved(bool inside) {
    // Repeated moves on the same side send nothing, so each crossing sends exactly one drag event.
    if (!tracking_ || inside == touchInside_) return;
    const auto self = shared_from_this();
    touchInside_ = inside;
    setHighlighted(inside);
    sendActions(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
}

void Control::touchUp() {
    if (!tracking_) return;
    const auto self = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    // touchInside_ from the last move decides the event: a finger dragged out and lifted sends
    // TouchUpOutside.
    sendActions(touchInside_ ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchCancel() {
    if (!tracking_) return;
    const auto self = shared_from_this();
    tracking_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

std::shared_ptr<View> Control::hitTest(Point point) {
    // Answers no view for any point, even over subviews, so a disabled control takes no touches.
    if (!enabled_) return nullptr;
    return View::hitTest(point);
}

}  // namespace ui
