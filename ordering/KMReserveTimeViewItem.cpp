/*
 * Day button of the picker. init creates a stretched state picture and two centred labels, using
 * the shared KMReserveTimeParts helpers, and adds them as subviews. layoutSubviews places them
 * again from the current bounds each time, so the picture fills the button and the two lines sit
 * at fixed heights.
 */
#include "ordering/KMReserveTimeViewItem.h"

#include "KMUIKit/UIFontKMKit.h"
#include "platform/ui/Make.h"

namespace KMReserveTimeParts {

namespace {
constexpr double kTimeTop = 13;
constexpr double kPriceTop = 30;
constexpr double kLineHeight = 12;
constexpr unsigned kFontSize = 12;
}  // namespace

std::shared_ptr<ui::Label> makeLabel() {
    auto label = ui::make<ui::Label>();
    label->font = KMKit::normalFontWithSize(kFontSize);
    label->textAlignment = ui::TextAlignment::Center;
    return label;
}

// Example for a 95 × 54 day button: the picture covers 95 × 54, the time line spans y 13–25 and
// the price line y 30–42.
void layout(const ui::Rect& bounds, ui::View& stateImage, ui::View& timeLabel, ui::View& priceLabel) {
    stateImage.setFrame({0, 0, bounds.width(), bounds.height()});
    timeLabel.setFrame({0, kTimeTop, bounds.width(), kLineHeight});
    priceLabel.setFrame({0, kPriceTop, bounds.width(), kLineHeight});
}

}  // namespace KMReserveTimeParts

std::shared_ptr<KMReserveTimeViewItem> KMReserveTimeViewItem::create(const ui::Rect& frame) {
    return ui::make<KMReserveTimeViewItem>(frame);
}

void KMReserveTimeViewItem::init() {
    ui::Button::init();
    stateImageview = ui::make<ui::ImageView>();
    stateImageview->contentMode = ui::ContentMode::ScaleToFill;
    addSubview(stateImageview);
    timeLabel = KMReserveTimeParts::makeLabel();
    addSubview(timeLabel);
    priceLabel = KMReserveTimeParts::makeLabel();
    addSubview(priceLabel);
    // Called once here so the parts get frames from the creation size before the first layout
    // pass.
    layoutSubviews();
}

void KMReserveTimeViewItem::layoutSubviews() {
    // The base layout runs first; the three parts are then placed over it.
    ui::Button::layoutSubviews();
    KMReserveTimeParts::layout(bounds(), *stateImageview, *timeLabel, *priceLabel);
}
