#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class BarButtonItem;
}  // namespace ui

// The container of the home's tab pages (the home screen), which shows one navigation bar for
// all of them: it puts the selected page's title, subtitle and right button into that bar.
class KMHomeTabContainer {
public:
    virtual ~KMHomeTabContainer() = default;
    // Each may be none: no subtitle line, no right button.
    virtual void setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle,
                          const std::shared_ptr<ui::BarButtonItem>& rightButton) = 0;
};
