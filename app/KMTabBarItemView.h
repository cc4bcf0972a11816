#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// One item of the home's tab bar: an icon above a title (green while selected, gray otherwise)
// and a red badge at the top right that shows while it has text.
class KMTabBarItemView : public ui::Button {
public:
    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::Label> badgeLabel;

    // The off icon for the normal state, the on icon for highlighted and selected, the title.
    void setWithImage(ui::ImagePtr image, ui::ImagePtr highlightedImage, const std::string& text);
    void setWithImageName(const std::string& imageName, const std::string& highlightedImageName, const std::string& text);
    // None or empty hides the badge; any other text ("0" too) shows it.
    void setBadgeValue(const std::optional<std::string>& value);

    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

protected:
    KMTabBarItemView() = default;
    explicit KMTabBarItemView(const ui::Rect& frame) : Button(frame) {}
    void init() override;

private:
    void createSubView();
    void updateTitleColor();
};
