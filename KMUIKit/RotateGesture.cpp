/*
 * Creates the gesture; an empty handler leaves it without a target.
 */
#include "KMUIKit/RotateGesture.h"

std::shared_ptr<RotateGesture> RotateGesture::create(std::function<void(ui::GestureRecognizer&)> handler) {
    auto gesture = ui::make<RotateGesture>();
    if (handler) gesture->addTarget(std::move(handler));
    return gesture;
}
