#pragma once

#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"

namespace ui {

class NavigationBar;
class View;
class ViewController;

// What a screen shows in the navigation bar while it is on top of a navigation stack: a title
// or title view, left and right buttons, and whether the back button is hidden. Changes show
// on the bar at its next layout. A free-standing item (made with create()) belongs to no
// screen: it is pushed onto a navigation bar that a screen puts in its own view.
class NavigationItem {
public:
    explicit NavigationItem(ViewController& owner) : owner_(&owner) {}
    static std::shared_ptr<NavigationItem> create(std::string title = {});
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);
    // The item the next screen's back button shows for this screen (its title).
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);

private:
    friend class NavigationBar;
    NavigationItem() = default;
    void changed();

    ViewController* owner_ = nullptr;
    std::weak_ptr<NavigationBar> bar_;   // the free-standing bar that shows this item
    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};

}  // namespace ui
