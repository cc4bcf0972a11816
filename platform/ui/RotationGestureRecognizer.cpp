/*
 * Keeps the two-finger rotation gesture's angle and speed as the harness feeds them in, and moves
 * the gesture through began, changed and ended so its handler sees each state.
 */
#include "platform/ui/RotationGestureRecognizer.h"

namespace ui {

std::shared_ptr<RotationGestureRecognizer> RotationGestureRecognizer::create(std::function<void()> handler) {
    return makeWithHandler<RotationGestureRecognizer>(std::move(handler));
}

void RotationGestureRecognizer::began(double fingerRotation) {
    fingerRotation_ = fingerRotation;
    // A new gesture drops any rotation the handler set during the last one.
    offset_ = 0;
    velocity_ = 0;
    setState(GestureState::Began);
}

void RotationGestureRecognizer::changed(double fingerRotation, double velocity) {
    fingerRotation_ = fingerRotation;
    velocity_ = velocity;
    setState(GestureState::Changed);
}

void RotationGestureRecognizer::ended(double velocity) {
    velocity_ = velocity;
    setState(GestureState::Ended);
}

}  // namespace ui
