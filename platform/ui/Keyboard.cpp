#include "platform/ui/Keyboard.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/SharedState.h"
#include "platform/ui/Application.h"

namespace ui {
namespace {

boost::json::object rectObject(const Rect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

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
    static Keyboard* instance = [] {
        auto* created = new Keyboard;
        base::SharedState::registerReset([created] { created->reset(); });
        return created;
    }();
    return *instance;
}

void Keyboard::reset() {
    if (pendingDid_ != 0) base::RunLoop::main().cancel(pendingDid_);
    visible_ = false;
    transfers_ = 0;
    pendingDid_ = 0;
}

Rect Keyboard::frameWhen(bool up) const {
    const Rect screen = Application::shared().mainScreenBounds;
    return {0, up ? screen.height() - kHeight : screen.height(), screen.width(), kHeight};
}

Rect Keyboard::frame() const { return frameWhen(visible_); }

void Keyboard::inputDidBeginEditing() {
    if (!visible_) move(true);
}

void Keyboard::inputDidEndEditing() {
    if (visible_ && transfers_ == 0) move(false);
}

void Keyboard::move(bool up) {
    visible_ = up;
    boost::json::object info{{kKeyboardFrameBeginUserInfoKey, rectObject(frameWhen(!up))},
                             {kKeyboardFrameEndUserInfoKey, rectObject(frameWhen(up))},
                             {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration}};
    // A did-notification still waiting belongs to a slide that has been reversed.
    if (pendingDid_ != 0) base::RunLoop::main().cancel(pendingDid_);
    pendingDid_ = base::dispatchAfter(kAnimationDuration, [this, up, info] {
        pendingDid_ = 0;
        base::NotificationCenter::defaultCenter().post(up ? kKeyboardDidShowNotification : kKeyboardDidHideNotification,
                                                       nullptr, info);
    });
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
    if (!x || !y || !width || !height) return std::nullopt;
    return Rect{*x, *y, *width, *height};
}

}  // namespace ui
