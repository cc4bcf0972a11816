#pragma once

#include <climits>

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises a drag: reports how far the fingers moved since the gesture began (or since the
// handler last set the translation), where they are, and how fast they move.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(std::function<void()> handler = {});

    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = INT_MAX;

    // In the given view's coordinates (nullptr: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

    // As touches would, after canBegin agreed. Finger translations are measured in the window
    // from where the gesture started; velocities are in points per second.
    void began(Point fingerTranslation);
    void moved(Point fingerTranslation, Point velocity);
    void ended(Point velocity);
    void cancel() { setState(GestureState::Cancelled); }

protected:
    PanGestureRecognizer() = default;
    bool acceptsTouchCount(int touches) const override {
        return touches >= minimumNumberOfTouches && touches <= maximumNumberOfTouches;
    }

private:
    void moveFinger(Point fingerTranslation);

    Point start_;            // where the fingers went down, in the window
    Point finger_;           // finger translation so far, in the window
    Point origin_;           // finger translation at which the reported translation is zero
    Point velocity_;
};

}  // namespace ui
