#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/ui/Make.h"

namespace ui {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(std::function<void()> handler) {
    auto recognizer = make<LongPressGestureRecognizer>();
    if (handler) recognizer->addTarget(std::move(handler));
    return recognizer;
}

void LongPressGestureRecognizer::moveTo(Point locationInWindow) {
    setLocation(locationInWindow);
    setState(GestureState::Changed);
}

}  // namespace ui
