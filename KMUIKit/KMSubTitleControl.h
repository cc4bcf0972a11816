#pragma once

#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/KMAutoScrollLabel.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The title view of a navigation bar: a title that scrolls when it is too long and, when there
// is one, a small subtitle line above it with a location icon and a marker beside the title.
// A tap anywhere on it is a touch-up inside of the control.
class KMSubTitleControl : public ui::Control {
public:
    std::shared_ptr<KMAutoScrollLabel> titleLabel;
    std::shared_ptr<ui::Label> subTitleLabel;
    std::shared_ptr<ui::ImageView> titleSubscript;      // beside the title, only with a subtitle
    std::shared_ptr<ui::ImageView> subTitleSubscript;   // inside the subtitle line

    // Sets both texts (none: no subtitle line) and lays the parts out at once.
    void setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle);
    const std::optional<std::string>& subTitle() const { return subTitle_; }

    void layoutSubviews() override;

protected:
    KMSubTitleControl() = default;
    explicit KMSubTitleControl(const ui::Rect& frame) : Control(frame) {}
    void init() override;

private:
    void layoutParts();

    std::optional<std::string> subTitle_;
};
