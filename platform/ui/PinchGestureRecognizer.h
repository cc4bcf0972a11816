#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises two fingers moving apart or together: the scale of their distance to the one at
// the start (or since the handler last set the scale), and its speed.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(std::function<void()> handler = {});

    double scale() const { return fingerScale_ * factor_; }
    void setScale(double scale);
    double velocity() const { return velocity_; }   // scale per second

    // As touches would, after canBegin agreed: the fingers' distance as a multiple of the one
    // where they went down.
    void began(double fingerScale);
    void changed(double fingerScale, double velocity);
    void ended(double velocity);
    void cancel() { setState(GestureState::Cancelled); }

protected:
    PinchGestureRecognizer() = default;
    bool acceptsTouchCount(int touches) const override { return touches == 2; }

private:
    double fingerScale_ = 1;
    double factor_ = 1;
    double velocity_ = 0;
};

}  // namespace ui
