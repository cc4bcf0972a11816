#pragma once

#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

// A text row of the option sheet (also its title row): one centred text and no mark.
class SheetViewItem1 : public ui::Control {
public:
    static std::shared_ptr<SheetViewItem1> create();

    std::shared_ptr<ui::Label> textLabel;

    void layoutSubviews() override;

protected:
    SheetViewItem1() = default;
    void init() override;
};
