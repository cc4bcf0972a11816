/*
 * Builds a section title: a centred label with a fixed refund-notice caption and a grey line on
 * each side. init creates and styles the label and the two lines, adds them as subviews and lays
 * them out once; layoutSubviews recomputes all three frames from the current bounds.
 */
#include "orders/KMDividingView1.h"

#include <cmath>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"

void KMDividingView1::init() {
    ui::View::init();
    titleLabel = ui::make<ui::Label>();
    titleLabel->setText("退款须知");
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->textColor = KMKit::colorWithHexString("#222222FF");
    titleLabel->font = KMKit::normalFontWithSize(15);
    addSubview(titleLabel);
    colorLineLeft = ui::make<ui::View>();
    colorLineLeft->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(colorLineLeft);
    colorLineRight = ui::make<ui::View>();
    colorLineRight->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(colorLineRight);
    // Laying out at once places the subviews for a frame given at construction, before any later
    // layout pass.
    layoutSubviews();
}

void KMDividingView1::layoutSubviews() {
    // Width and height are floored to whole numbers, so the halves below are integer divisions.
    // For 320×40 both lines sit at y 20: the left one at x 10, 115 wide, and the right one at x
    // 195, 116 wide.
    const auto width = static_cast<long>(std::floor(bounds().width()));
    const auto height = static_cast<long>(std::floor(bounds().height()));
    // The label fills the whole view, and its centred text shows in the gap left between the two
    // lines.
    titleLabel->setFrame(bounds());
    colorLineLeft->setFrame({10, static_cast<double>(height / 2), static_cast<double>(width / 2 - 45), 1});
    colorLineRight->setFrame(
        {static_cast<double>(width / 2 + 35), static_cast<double>(height / 2), static_cast<double>(width / 2 - 44), 1});
}
