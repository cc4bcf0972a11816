#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace ui {

class View;

// A button of a navigation bar: a title or an image with an action, or a custom view that
// handles its own touches. The navigation bar shows it as a button that calls press().
class BarButtonItem {
public:
    enum class Style { Plain, Bordered, Done };

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, Style style, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    std::string title;
    ImagePtr image;
    std::shared_ptr<View> customView;
    Style style = Style::Plain;
    std::function<void()> action;
    bool enabled = true;
    int tag = 0;
    std::optional<Color> tintColor;

    // Runs the action when the item is enabled.
    void press();
};

}  // namespace ui
