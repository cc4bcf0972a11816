#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/Make.h"

namespace ui {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(std::function<void()> handler) {
    auto recognizer = make<TapGestureRecognizer>();
    if (handler) recognizer->addTarget(std::move(handler));
    return recognizer;
}

}  // namespace ui
