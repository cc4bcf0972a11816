#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/TextStyle.h"

namespace ui {

class TextField;

// The frame a text field draws around itself (stored).
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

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
class TextField : public Control, public TapTarget, public TextInput {
public:
    Font font = Font::system(17);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool secureTextEntry = false;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    std::optional<Color> tintColor;   // the cursor's colour (stored); none: the platform's
    std::weak_ptr<TextFieldDelegate> delegate;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The return key asks the delegate, then ends editing when EditingDidEndOnExit has targets.
    bool pressReturn() override;

    // A tap focuses the field.
    bool tapAt(Point pointInView, int tapCount) override;
    void drawRect(Canvas& canvas) override;
    std::string describe() const override;

protected:
    TextField() : TextInput(kTextFieldTextDidChangeNotification) {}
    explicit TextField(const Rect& frame) : Control(frame), TextInput(kTextFieldTextDidChangeNotification) {}

    View& inputView() override { return *this; }
    void didBeginEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;
};

}  // namespace ui
