#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextInput.h"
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
class TextView : public ScrollView, public TapTarget, public TextInput {
public:
    Font font = Font::system(12);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool editable = true;

    bool canBecomeFirstResponder() const override { return editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The size that shows the whole text: the given width, and the height of the text wrapped
    // inside the margins plus the margins, at most size.height (when above 0). Without text,
    // the margins alone.
    Size sizeThatFits(Size size) const override;

    bool pressReturn() override { return isReturnKeyEnabled() && TextInput::pressReturn(); }

    // A tap focuses an editable text view.
    bool tapAt(Point pointInView, int tapCount) override;
    void drawRect(Canvas& canvas) override;
    std::string describe() const override;

protected:
    TextView() : TextInput(kTextViewTextDidChangeNotification) {}
    explicit TextView(const Rect& frame) : ScrollView(frame), TextInput(kTextViewTextDidChangeNotification) {}

    View& inputView() override { return *this; }
    void didBeginEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;

private:
    std::shared_ptr<TextViewDelegate> textDelegate() const;
};

}  // namespace ui
