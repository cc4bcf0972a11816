#include "platform/ui/TextView.h"

#include <fmt/format.h>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/ui/Keyboard.h"

namespace ui {

std::shared_ptr<TextViewDelegate> TextView::textDelegate() const {
    return std::dynamic_pointer_cast<TextViewDelegate>(scrollDelegate());
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    {
        Keyboard::FocusTransfer transfer;   // the input losing focus leaves the keyboard up
        if (!ScrollView::becomeFirstResponder()) return false;
    }
    const auto self = shared_from_this();
    editing_ = true;
    if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
    if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing();
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return ScrollView::resignFirstResponder();
    const auto self = shared_from_this();
    ScrollView::resignFirstResponder();
    editing_ = false;
    if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
    Keyboard::shared().inputDidEndEditing();
    return true;
}

bool TextView::insertText(const std::string& text) {
    return replaceText({base::text::utf16Length(text_), 0}, text);
}

bool TextView::replaceText(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    const auto self = shared_from_this();
    if (auto d = textDelegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
    if (!editing_) return false;   // the delegate ended editing instead
    text_ = replacingRange(text_, range, replacement);
    setNeedsDisplay();
    if (auto d = textDelegate()) d->textViewDidChange(*this);
    base::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, self);
    return true;
}

bool TextView::deleteBackward() {
    if (text_.empty()) return false;
    return replaceText(lastCharacterRange(text_), "");
}

bool TextView::tapAt(Point, int tapCount) {
    if (tapCount != 1 || !editable) return false;
    becomeFirstResponder();
    return true;
}

void TextView::drawRect(Canvas& canvas) {
    ScrollView::drawRect(canvas);
    if (text_.empty()) {
        canvas.drawText(placeholder, bounds(), font, Color::lightGrayColor(), textAlignment);
    } else {
        canvas.drawText(text_, bounds(), font, textColor, textAlignment);
    }
}

std::string TextView::describe() const {
    std::string out = View::describe();
    if (!text_.empty()) out += fmt::format(" text=\"{}\"", text_);
    if (!placeholder.empty()) out += fmt::format(" placeholder=\"{}\"", placeholder);
    if (editing_) out += " editing";
    if (!editable) out += " read-only";
    return out;
}

}  // namespace ui
