#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The three parts that the day buttons and the grid's slot cells share.
namespace KMReserveTimeParts {

// A centred label in the application font 12.
std::shared_ptr<ui::Label> makeLabel();
// The picture fills the bounds (stretched); the time line lies at y 13 and the price line at
// y 30, each full width and 12 high.
void layout(const ui::Rect& bounds, ui::View& stateImage, ui::View& timeLabel, ui::View& priceLabel);

}  // namespace KMReserveTimeParts

// A day button of the time-slot picker: a state picture filling the button, the day's name
// and date on one line and a short description under it. The picker sets the texts, the
// picture and the colours; the button only lays them out.
class KMReserveTimeViewItem : public ui::Button {
public:
    static std::shared_ptr<KMReserveTimeViewItem> create(const ui::Rect& frame);

    std::shared_ptr<ui::ImageView> stateImageview;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> priceLabel;

    void layoutSubviews() override;

protected:
    explicit KMReserveTimeViewItem(const ui::Rect& frame) : ui::Button(frame) {}
    void init() override;
};
