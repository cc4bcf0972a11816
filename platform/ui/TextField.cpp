#include "platform/ui/TextField.h"

#include <fmt/format.h>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/ui/Keyboard.h"

namespace ui {

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    {
        Keyboard::FocusTransfer transfer;   // the input losing focus leaves the keyboard up
        if (!Control::becomeFirstResponder()) return false;
    }
    const auto self = shared_from_this();
    editing_ = true;
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing();
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return Control::resignFirstResponder();
    const auto self = shared_from_this();
    Control::resignFirstResponder();
    editing_ = false;
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    Keyboard::shared().inputDidEndEditing();
    return true;
}

bool TextField::insertText(const std::string& text) {
    return replaceText({base::text::utf16Length(text_), 0}, text);
}

bool TextField::replaceText(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    const auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    if (!editing_) return false;   // the delegate ended editing instead
    text_ = replacingRange(text_, range, replacement);
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
    base::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, self);
    return true;
}

bool TextField::deleteBackward() {
    if (text_.empty()) return false;
    return replaceText(lastCharacterRange(text_), "");
}

bool TextField::pressReturn() {
    if (!editing_) return false;
    const auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldReturn(*this)) return false;
    if (hasTargets(ControlEvent::EditingDidEndOnExit)) {
        sendActions(ControlEvent::EditingDidEndOnExit);
        resignFirstResponder();
    }
    return true;
}

bool TextField::tapAt(Point, int tapCount) {
    if (tapCount != 1 || !canBeTapped()) return false;
    const auto self = shared_from_this();
    tap();
    becomeFirstResponder();
    return true;
}

void TextField::drawRect(Canvas& canvas) {
    Control::drawRect(canvas);
    if (text_.empty()) {
        canvas.drawText(placeholder, bounds(), font, Color::lightGrayColor(), textAlignment);
    } else {
        const std::string shown = secureTextEntry ? std::string(base::text::utf16Length(text_), '*') : text_;
        canvas.drawText(shown, bounds(), font, textColor, textAlignment);
    }
}

std::string TextField::describe() const {
    std::string out = Control::describe();
    if (!text_.empty()) {
        out += secureTextEntry ? fmt::format(" text=({} hidden characters)", base::text::utf16Length(text_))
                               : fmt::format(" text=\"{}\"", text_);
    }
    if (!placeholder.empty()) out += fmt::format(" placeholder=\"{}\"", placeholder);
    if (editing_) out += " editing";
    if (!isEnabled()) out += " disabled";
    return out;
}

}  // namespace ui
