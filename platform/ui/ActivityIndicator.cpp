/*
 * Tracks only whether the spinner spins, and keeps its visibility in step with that state and its
 * color and size in step with its style.
 */
#include "platform/ui/ActivityIndicator.h"

namespace ui {

void ActivityIndicator::init() {
    View::init();
    userInteractionEnabled = false;
    // A new spinner is not animating, so it starts hidden when hidesWhenStopped is set.
    hidden = hidesWhenStopped;
    // Reapplying the constructor's style sets the matching color and resizes the frame.
    setStyle(style_);
}

void ActivityIndicator::setStyle(Style style) {
    style_ = style;
    color = style == Style::Gray ? Color::grayColor() : Color::whiteColor();
    const Rect f = frame();
    // The origin is kept and only the size follows the style.
    setFrame({f.origin, sizeThatFits({})});
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    if (hidesWhenStopped) hidden = false;
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped) hidden = true;
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return style_ == Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

std::string ActivityIndicator::describe() const {
    return View::describe() + (animating_ ? " spinning" : " stopped");
}

}  // namespace ui
