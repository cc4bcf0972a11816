/*
 * Tracks an on-screen keyboard band. move() switches it up or down, posting the will-notification
 * at once and the did-notification after kAnimationDuration on the main run loop. fingerMoved and
 * fingerLifted keep a pull-down offset for interactive dismissal. Frames are derived from the main
 * screen bounds on every call, and notifications carry them as JSON objects that frameFromUserInfo
 * reads back.
 */
#include "platform/ui/Keyboard.h"

#include <algorithm>

#include "platform/base/NotificationCenter.h"
#include "platform/base/SharedState.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

boost::json::object rectObject(const Rect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

// A missing key or a non-numeric value gives nullopt, which makes frameFromUserInfo reject the
// whole frame.
std::optional<double> numberIn(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    if (!value) return std::nullopt;
    boost::system::error_code error;
    const double number = value->to_number<double>(error);
    if (error) return std::nullopt;
    return number;
}

}  // namespace

Keyboard& Keyboard::shared() {
    // The instance is created once and never deleted. Its reset runs whenever the shared state is
    // reset.
    static Keyboard* instance = [] {
        auto* created = new Keyboard;
        base::SharedState::registerReset([created] { created->reset(); });
        return created;
    }();
    return *instance;
}

void Keyboard::reset() {
    // A pending did-notification is cancelled so a reset keyboard posts nothing late.
    if (pendingDid_ != 0) base::RunLoop::main().cancel(pendingDid_);
    visible_ = false;
    pulledDown_ = 0;
    transfers_ = 0;
    pendingDid_ = 0;
}

Rect Keyboard::frameWhen(bool up) const {
    const Rect screen = Application::shared().mainScreenBounds;
    // With a screen 800 high, the up frame starts at y 584 and the down frame at 800, just off the
    // screen.
    return {0, up ? screen.height() - kHeight : screen.height(), screen.width(), kHeight};
}

Rect Keyboard::frame() const {
    Rect rect = frameWhen(visible_);
    if (visible_) rect.origin.y += pulledDown_;
    return rect;
}

void Keyboard::inputDidBeginEditing() {
    if (!visible_) move(true);
}

void Keyboard::inputDidEndEditing() {
    // An open FocusTransfer keeps the keyboard up while focus passes to the next input.
    if (visible_ && transfers_ == 0) move(false);
}

void Keyboard::fingerMoved(Point fingerOnScreen, double triggerOffset) {
    if (!visible_) return;
    const double openTop = frameWhen(true).y();
    // With openTop at 584, a finger at 600 and an offset of 10, the top becomes 610 and
    // pulledDown_ becomes 26. The top never goes past 800.
    const double top = std::clamp(fingerOnScreen.y + triggerOffset, openTop, openTop + kHeight);
    // An unchanged position posts no notification.
    if (top - openTop == pulledDown_) return;
    const Rect begin = frame();
    pulledDown_ = top - openTop;
    // The keyboard follows the finger: no slide, so no duration.
    base::NotificationCenter::defaultCenter().post(
        kKeyboardDidChangeFrameNotification, nullptr,
        {{kKeyboardFrameBeginUserInfoKey, rectObject(begin)}, {kKeyboardFrameEndUserInfoKey, rectObject(frame())}});
}

void Keyboard::fingerLifted(Point fingerVelocity) {
    if (!visible_ || pulledDown_ == 0) return;
    // A downward flick closes the keyboard. A still finger closes it only once it is pulled more
    // than 108, half of kHeight.
    const bool closes = fingerVelocity.y > 0 || (fingerVelocity.y == 0 && pulledDown_ > kHeight / 2);
    if (closes) {
        if (const auto window = Window::keyWindow()) window->endEditing(false);
        // Ending editing normally reaches inputDidEndEditing, which calls move(false). If the
        // keyboard is still visible, the input kept its focus.
        if (!visible_) return;
    }
    // Not closing, or the input kept its focus: back to the open place.
    move(true);
}

void Keyboard::move(bool up) {
    const Rect begin = frame();
    visible_ = up;
    pulledDown_ = 0;
    boost::json::object info{{kKeyboardFrameBeginUserInfoKey, rectObject(begin)},
                             {kKeyboardFrameEndUserInfoKey, rectObject(frameWhen(up))},
                             {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration}};
    // A did-notification still waiting belongs to a slide that has been reversed.
    if (pendingDid_ != 0) base::RunLoop::main().cancel(pendingDid_);
    // The task captures this, which the never-deleted shared instance keeps valid. Clearing
    // pendingDid_ first marks that no did-notification is waiting any more.
    pendingDid_ = base::dispatchAfter(kAnimationDuration, [this, up, info] {
        pendingDid_ = 0;
        base::NotificationCenter::defaultCenter().post(up ? kKeyboardDidShowNotification : kKeyboardDidHideNotification,
                                                       nullptr, info);
    });
    // The will-notification is posted after the did task is scheduled, so observers always see
    // will before did.
    base::NotificationCenter::defaultCenter().post(up ? kKeyboardWillShowNotification : kKeyboardWillHideNotification,
                                                   nullptr, info);
}

std::optional<Rect> Keyboard::frameFromUserInfo(const boost::json::object& userInfo, const char* key) {
    const auto* value = userInfo.if_contains(key);
    const auto* object = value ? value->if_object() : nullptr;
    if (!object) return std::nullopt;
    const auto x = numberIn(*object, "x");
    const auto y = numberIn(*object, "y");
    const auto width = numberIn(*object, "width");
    const auto height = numberIn(*object, "height");
    // A frame with any part missing or non-numeric is rejected as a whole.
    if (!x || !y || !width || !height) return std::nullopt;
    return Rect{*x, *y, *width, *height};
}

}  // namespace ui
