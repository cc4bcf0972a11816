#pragma once

#include <functional>
#include <string>

#include "platform/ui/TextRange.h"

namespace ui {

class View;

// What a text field and a text view share: the text, the placeholder, the editing state
// that follows the first responder, and the edits the user makes on the keyboard. The
// input tells its delegate and posts its change notification through the hooks below.
class TextInput {
public:
    virtual ~TextInput() = default;

    const std::string& text() const { return text_; }
    // Sets the text as code does: no delegate call, no event, no notification.
    void setText(std::string text);

    std::string placeholder;
    // The return key is off while there is no text.
    bool enablesReturnKeyAutomatically = false;
    bool isReturnKeyEnabled() const { return !enablesReturnKeyAutomatically || !text_.empty(); }

    bool isEditing() const { return editing_; }

    // What the user does on the keyboard while the input edits (the harness calls these):
    // type at the end of the text, replace a range (UTF-16 units), delete the last character,
    // press return. Each answers whether the text changed (the return key: whether the input
    // took it; an input whose return key is off takes nothing). The return key inserts "\n"
    // unless the input knows better.
    bool insertText(const std::string& text);
    bool replaceText(TextRange range, const std::string& replacement);
    bool deleteBackward();
    virtual bool pressReturn() { return insertText("\n"); }

protected:
    explicit TextInput(const char* changeNotification) : changeNotification_(changeNotification) {}

    // The focus hand-over, for the view's first responder overrides: `becomeFirstResponder`
    // and `resignFirstResponder` are the view base class's own. Becoming it begins editing
    // (after the input that had it has ended) and brings up the keyboard; resigning ends it.
    bool becomeEditingResponder(const std::function<bool()>& becomeFirstResponder);
    bool resignEditingResponder(const std::function<bool()>& resignFirstResponder);

    virtual View& inputView() = 0;
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;
    // Asks the delegate before a user edit; false refuses it.
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    // After a user edit, before the change notification.
    virtual void didChangeText() = 0;

private:
    const char* changeNotification_;
    std::string text_;
    bool editing_ = false;
};

}  // namespace ui
