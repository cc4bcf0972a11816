#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class ViewController;

// Looks that every new navigation bar starts with (the platform's appearance settings).
struct NavigationBarAppearance {
    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;
    TextAttributes titleTextAttributes;
    ImagePtr backgroundImage;
};

// The bar at the top of a navigation controller's view. It shows the top screen's navigation
// item: the title (or title view) in the middle, the left item or a back button on the left,
// the right item on the right. Its looks are stored, not drawn.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static NavigationBarAppearance& appearance();

    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;
    TextAttributes titleTextAttributes;
    ImagePtr backgroundImage;

    // The views showing the items now (nullptr when there is none).
    std::shared_ptr<View> leftItemView() const { return left_.view; }
    std::shared_ptr<View> rightItemView() const { return right_.view; }
    std::shared_ptr<View> titleItemView() const { return titleView_; }

    // A bar that a screen places itself, outside any navigation controller, shows that screen's
    // navigation item, without a back button. The bar is laid out again now.
    void showItemOf(const std::shared_ptr<ViewController>& screen);

    void layoutSubviews() override;

protected:
    NavigationBar() = default;
    void init() override;

private:
    friend class NavigationController;

    // An item shown on one side and the view made for it.
    struct Slot {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
    };
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);
    void replace(Slot& slot, const std::shared_ptr<BarButtonItem>& item);

    std::weak_ptr<NavigationController> controller_;
    std::weak_ptr<ViewController> standaloneScreen_;
    Slot left_;
    Slot right_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<BarButtonItem> backItem_;   // the item behind the back button while it shows
};

}  // namespace ui
