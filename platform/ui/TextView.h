#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/TextStyle.h"

namespace ui {

class TextView;

// Posted after each edit the user makes (never for setText), with the text view as object.
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// What a text view tells and asks its delegate (which is also its scroll view delegate).
// Every method is optional.
class TextViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    // After each user edit.
    virtual void textViewDidChange(TextView&) {}
    // The user is about to replace `range` (UTF-16 units) by `text` (the return key inserts
    // "\n"); false refuses it.
    virtual bool shouldChangeTextInRange(TextView&, TextRange /*range*/, const std::string& /*text*/) { return true; }
};

// A scrollable, multi-line editable text. Focus, the keyboard and user edits work as in a
// text field; its delegate is the scroll view's delegate, as a TextViewDelegate.
class TextView : public ScrollView, public TapTarget {
public:
    const std::string& text() const { return text_; }
    // Sets the text as code does: no delegate call, no notification.
    void setText(std::string text);

    std::string placeholder;
    Font font = Font::system(12);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool editable = true;

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // What the user does on the keyboard while the view edits (the harness calls these); each
    // answers whether the text changed. The return key inserts "\n".
    bool insertText(const std::string& text);
    bool replaceText(TextRange range, const std::string& replacement);
    bool deleteBackward();

    // A tap focuses an editable text view.
    bool tapAt(Point pointInView, int tapCount) override;
    void drawRect(Canvas& canvas) override;
    std::string describe() const override;

protected:
    TextView() = default;
    explicit TextView(const Rect& frame) : ScrollView(frame) {}

private:
    std::shared_ptr<TextViewDelegate> textDelegate() const;

    std::string text_;
    bool editing_ = false;
};

}  // namespace ui
