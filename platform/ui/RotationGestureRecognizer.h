#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises two fingers turning: the angle they turned since they went down (or since the
// handler last set the rotation), in radians, clockwise positive, and its speed.
class RotationGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<RotationGestureRecognizer> create(std::function<void()> handler = {});

    double rotation() const { return fingerRotation_ + offset_; }
    void setRotation(double radians) { offset_ = radians - fingerRotation_; }
    double velocity() const { return velocity_; }   // radians per second

    // As touches would, after canBegin agreed: the angle the fingers turned since they went down.
    void began(double fingerRotation);
    void changed(double fingerRotation, double velocity);
    void ended(double velocity);
    void cancel() { setState(GestureState::Cancelled); }

protected:
    RotationGestureRecognizer() = default;
    bool acceptsTouchCount(int touches) const override { return touches == 2; }

private:
    double fingerRotation_ = 0;
    double offset_ = 0;
    double velocity_ = 0;
};

}  // namespace ui
