/*
 * Gives the switch a fixed 51 by 31 size and flips its state on each tap before sending
 * ValueChanged.
 */
#include "platform/ui/Switch.h"

namespace ui {

void Switch::init() {
    Control::init();
    setBounds({0, 0, 51, 31});
    addTarget(ControlEvent::TouchUpInside, [this] {
        on_ = !on_;
        sendActions(ControlEvent::ValueChanged);
    });
}

void Switch::setOn(bool on, bool) { on_ = on; }

std::string Switch::describe() const { return View::describe() + (on_ ? " on" : " off"); }

}  // namespace ui
