#pragma once

#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A radio row of the option sheet: a radio mark, an optional badge, a text and a detail text.
// The mark is on while the row is selected or being pressed.
class SheetViewItem : public ui::Control {
public:
    static std::shared_ptr<SheetViewItem> create();

    std::shared_ptr<ui::ImageView> imageView;        // the radio mark
    std::shared_ptr<ui::ImageView> badgeImageView;
    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::Label> detailLabel;

    void layoutSubviews() override;

protected:
    SheetViewItem() = default;
    void init() override;
    void stateDidChange() override;
};
