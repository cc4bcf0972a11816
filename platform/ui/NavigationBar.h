#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;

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
//
// A free-standing bar (one a screen makes and puts in its own view) shows the item of the screen
// it is told to show, or else a stack of free-standing items: the top item, with a back button
// to the item below it when the top item has no left item.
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

    // The items of a free-standing bar, bottom first. A navigation controller's bar shows the
    // items of its screens and ignores these.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    // An item already on a bar is not pushed. Changes show at the next layout, at once.
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated);
    // Removes the top item (none when the bar has no items) and answers it.
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated);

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
    void placeTitle(const Rect& bounds);

    // The item shown and the one below it (for the back button).
    std::pair<const NavigationItem*, const NavigationItem*> shownItems() const;
    void goBack();

    std::weak_ptr<NavigationController> controller_;
    std::weak_ptr<ViewController> standaloneScreen_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    Slot left_;
    Slot right_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<BarButtonItem> backItem_;   // the item behind the back button while it shows
};

}  // namespace ui
