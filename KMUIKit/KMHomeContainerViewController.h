#pragma once

#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/BarButtonItem.h"

// The base of the home's tab pages. A page owns no navigation bar: it states what the home's
// bar shows while it is the selected tab (title, subtitle, right button); the values go to
// the home at once when the page is selected, and again each time it comes into view. Its root
// view is a KMContentView between the home's top bars and its tab bar.
class KMHomeContainerViewController : public KMBaseViewController {
public:
    std::optional<std::string> customTitle;
    std::optional<std::string> customSubTitle;   // none: no subtitle line
    std::shared_ptr<ui::BarButtonItem> customRightButtonItem;

    // Stores the three values (none included) and hands them to the home when this page is
    // its selected page.
    void setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle,
                  const std::shared_ptr<ui::BarButtonItem>& rightButton);
    // The same, keeping the stored right button.
    void setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle);
    // The screen's own title; it reaches the home's bar only while no custom title is stored.
    void setTitle(std::string title) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    KMHomeContainerViewController() = default;
    // The order map screens, which are pushed rather than shown as tabs, keep the view they
    // were made with.
    virtual bool keepsOwnView() const { return false; }
};
