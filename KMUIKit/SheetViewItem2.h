#pragma once

#include <memory>
#include <string>

#include "KMUIKit/SheetViewItem.h"
#include "platform/ui/Button.h"

// A radio row of the option sheet with a small underlined text button at its right end in
// place of the detail text.
class SheetViewItem2 : public SheetViewItem {
public:
    static std::shared_ptr<SheetViewItem2> create();

    std::shared_ptr<ui::Button> subButton;

    // The underlined, green title of the sub-button.
    void setSubButtonTitle(const std::string& title);
    void layoutSubviews() override;

protected:
    SheetViewItem2() = default;
    void init() override;
};
