#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

// The bar of tab buttons at the bottom of a tab bar controller: one button per page, titled
// with the page's title, the selected one marked selected.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;

    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    void layoutSubviews() override;

protected:
    TabBar() = default;

private:
    friend class TabBarController;

    void setTitles(const std::vector<std::string>& titles, std::size_t selected);

    std::vector<std::shared_ptr<Button>> buttons_;
    std::function<void(std::size_t)> onTap_;
    std::function<std::vector<std::string>()> titles_;
};

}  // namespace ui
