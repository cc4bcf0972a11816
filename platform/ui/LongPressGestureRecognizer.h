#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a finger held still on a view: Began once it has been held long enough, Changed
// while it moves, Ended when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(std::function<void()> handler = {});

    double minimumPressDuration = 0.5;
    int numberOfTouchesRequired = 1;
    double allowableMovement = 10;

    // As touches would, after canBegin agreed: the press has lasted minimumPressDuration; the
    // finger moved to a point of the window; the finger lifted.
    void press() { setState(GestureState::Began); }
    void moveTo(Point locationInWindow);
    void release() { setState(GestureState::Ended); }

protected:
    LongPressGestureRecognizer() = default;
    bool acceptsTouchCount(int touches) const override { return touches == numberOfTouchesRequired; }
};

}  // namespace ui
