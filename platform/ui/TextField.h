#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/TextStyle.h"

namespace ui {

class TextField;

// Posted after each edit the user makes (never for setText), with the field as object.
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// What a text field tells and asks its delegate. Every method is optional.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    // The return key was pressed; true lets the field do its default (end editing on exit).
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    // The user is about to replace `range` (UTF-16 units) by `replacement`; false refuses it.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
};

// A one-line editable text. Focus follows the first responder: becoming it begins editing
// (after the field that had it has ended) and brings up the keyboard. User edits ask the
// delegate, then send EditingChanged and post kTextFieldTextDidChangeNotification.
class TextField : public Control, public TapTarget {
public:
    const std::string& text() const { return text_; }
    // Sets the text as code does: no delegate call, no event, no notification.
    void setText(std::string text);

    std::string placeholder;
    Font font = Font::system(17);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool secureTextEntry = false;
    std::weak_ptr<TextFieldDelegate> delegate;

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // What the user does on the keyboard while the field edits (the harness calls these):
    // type at the end of the text, replace a range, delete the last character, press return.
    // Each answers whether the text changed (the return key: whether the field took it).
    bool insertText(const std::string& text);
    bool replaceText(TextRange range, const std::string& replacement);
    bool deleteBackward();
    bool pressReturn();

    // A tap focuses the field.
    bool tapAt(Point pointInView, int tapCount) override;
    void drawRect(Canvas& canvas) override;
    std::string describe() const override;

protected:
    TextField() = default;
    explicit TextField(const Rect& frame) : Control(frame) {}

private:
    std::string text_;
    bool editing_ = false;
};

}  // namespace ui
