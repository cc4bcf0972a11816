#include "ordering/KMDividingView.h"

#include <cmath>
#include <cstdint>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "platform/ui/Make.h"

namespace {
constexpr double kLineInset = 5;     // the left line starts here
constexpr double kTitleGap = 30;     // the right line starts this far right of the middle
constexpr double kLineShorten = 35;  // each line is this much shorter than half the width
}  // namespace

std::shared_ptr<KMDividingView> KMDividingView::create() { return ui::make<KMDividingView>(); }

void KMDividingView::init() {
    ui::CollectionReusableView::init();
    setBackgroundColor(ui::Color::whiteColor());
    colorLineLeft = ui::make<ui::View>();
    colorLineLeft->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(colorLineLeft);
    colorLineRight = ui::make<ui::View>();
    colorLineRight->setBackgroundColor(KMKit::tableSeparateColor());
    addSubview(colorLineRight);
    titleLabel = ui::make<ui::Label>();
    titleLabel->font = KMKit::normalFontWithSize(12);
    titleLabel->textColor = KMKit::greenTextColor();
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->setText("其他时间");
    addSubview(titleLabel);
}

void KMDividingView::layoutSubviews() {
    ui::CollectionReusableView::layoutSubviews();
    // The size in whole points; halves by integer division.
    const auto w = static_cast<std::int64_t>(std::floor(bounds().width()));
    const auto h = static_cast<std::int64_t>(std::floor(bounds().height()));
    const double halfWidth = static_cast<double>(w / 2);
    const double middle = static_cast<double>(h / 2);
    titleLabel->setFrame(bounds());
    colorLineLeft->setFrame({kLineInset, middle, halfWidth - kLineShorten, 1});
    colorLineRight->setFrame({halfWidth + kTitleGap, middle, halfWidth - kLineShorten, 1});
}
