#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace harness {

// What a test looks for on the screen: views that show a text, match a pattern, carry an
// accessibility label or identifier, a tag, or are of a type. By default only views a user
// could see count: not hidden or transparent (themselves or above), and at least partly
// inside the window and every clipping view above them.
class Finder {
public:
    using Predicate = std::function<bool(const ui::View&)>;

    Finder(std::string description, Predicate predicate);

    bool matches(const ui::View& view) const { return predicate_ && predicate_(view); }
    const std::string& description() const { return description_; }
    bool includesHidden() const { return includeHidden_; }
    // The same search over hidden and off-screen views too.
    Finder includingHidden() const;

private:
    std::string description_;
    Predicate predicate_;
    bool includeHidden_ = false;
};

// The texts a view shows itself: a label's text (not a button's own title label), a button's
// current title, a text input's text and placeholder.
std::vector<std::string> shownTexts(const ui::View& view);

Finder text(std::string shown);
// An ECMAScript regular expression that must match a whole shown text.
Finder textMatching(std::string pattern);
// A text input whose text or placeholder is the given one.
Finder into(std::string textOrPlaceholder);
Finder accessibility(std::string labelOrIdentifier);
// A view that shows the text, carries it as its accessibility label or identifier, or shows
// the named image (an image view, or a button's current image).
Finder named(std::string name);
Finder tagged(int tag);
template <class T>
Finder ofType(std::string description) {
    return Finder(std::move(description), [](const ui::View& view) { return dynamic_cast<const T*>(&view) != nullptr; });
}

}  // namespace harness
