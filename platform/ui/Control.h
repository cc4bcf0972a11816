#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/HandlerList.h"
#include "platform/ui/View.h"

namespace ui {

// The events a control reports to its handlers.
enum class ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
};
template <>
struct IsFlagEnum<ControlEvent> : std::true_type {};

// A control's state; Normal is the empty set.
enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
};
template <>
struct IsFlagEnum<ControlState> : std::true_type {};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that reports touches as events to handlers and has enabled, selected and highlighted
// states. A disabled control takes no touches.
class Control : public View {
public:
    using HandlerId = std::uint64_t;
    using Handler = std::function<void(Control& sender)>;

    // Handlers run in the order added; one added for several events runs for each of them.
    HandlerId addTarget(ControlEvent events, Handler handler);
    HandlerId addTarget(ControlEvent events, std::function<void()> handler);
    void removeTarget(HandlerId id);
    void removeAllTargets();
    // Runs the handlers registered for any of `events`.
    void sendActions(ControlEvent events);
    bool hasTargets(ControlEvent events) const;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // A finger's tap as the user makes it: touch down (highlighted), then touch up inside.
    // Does nothing and answers false when the control is disabled, not visible (hidden or
    // alpha 0 here or above) or does not take touches (interaction off here or above).
    bool tap();
    // Whether a tap would reach the control's handlers.
    bool canBeTapped() const;

    // A finger held on the control, step by step: put down (touch down, highlighted; false and
    // nothing sent when a tap could not reach the control), moved out of or back into it (drag
    // exit / drag enter, once per crossing, highlighted only inside), lifted (touch up inside
    // or outside) or taken away by the system (touch cancel). Moves and ends without a held
    // finger do nothing.
    bool touchDown();
    void touchMoved(bool inside);
    void touchUp();
    void touchCancel();
    bool isTracking() const { return tracking_; }

    std::shared_ptr<View> hitTest(Point point) override;

protected:
    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}

    // Called when any of the three states changes, after it is stored.
    virtual void stateDidChange() {}

private:
    struct Target {
        ControlEvent events;
        Handler handler;
    };
    HandlerList<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
