/*
 * Lays out a navigation title view. setTitle stores the subtitle and sets both labels' texts, then
 * calls layoutParts, which layoutSubviews also calls after each layout pass. With a subtitle, the
 * subtitle line takes the top third and the scrolling title fills the rest, with the title marker
 * at its right. Without one, the title alone takes the full height of a strip centred on the
 * screen.
 */
#include "KMUIKit/KMSubTitleControl.h"

#include "platform/ui/Application.h"

namespace {

constexpr int kSubTitleWidth = 80;
constexpr int kTitleInset = 10;

}  // namespace

void KMSubTitleControl::init() {
    Control::init();
    setBackgroundColor(ui::Color::clearColor());

    titleLabel = ui::make<KMAutoScrollLabel>();
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->setFont(ui::Font::boldSystem(17));
    titleLabel->setBackgroundColor(ui::Color::clearColor());
    addSubview(titleLabel);

    subTitleLabel = ui::make<ui::Label>();
    subTitleLabel->textAlignment = ui::TextAlignment::Center;
    subTitleLabel->textColor = ui::Color::whiteColor();
    subTitleLabel->font = ui::Font::system(12);
    subTitleLabel->setBackgroundColor(ui::Color::clearColor());
    subTitleLabel->userInteractionEnabled = false;
    addSubview(subTitleLabel);

    titleSubscript = ui::make<ui::ImageView>(ui::Image::named("IconSubscript"));
    titleSubscript->contentMode = ui::ContentMode::Center;
    titleSubscript->hidden = true;
    addSubview(titleSubscript);

    subTitleSubscript = ui::make<ui::ImageView>(ui::Image::named("IconLocationSubscript"));
    subTitleSubscript->contentMode = ui::ContentMode::Left;
    subTitleLabel->addSubview(subTitleSubscript);
}

void KMSubTitleControl::setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle) {
    titleLabel->setText(title.value_or(""));
    subTitle_ = subTitle;
    subTitleLabel->setText(subTitle.value_or(""));
    // The title marker shows only when there is a subtitle.
    titleSubscript->hidden = !subTitle;
    layoutParts();
}

void KMSubTitleControl::layoutSubviews() {
    Control::layoutSubviews();
    layoutParts();
}

void KMSubTitleControl::layoutParts() {
    // In whole points, each value cut towards zero. W is the widest strip centred on the
    // screen that the control can hold, so that the title is centred on the screen.
    const ui::Rect f = frame();
    const int x0 = static_cast<int>(f.x());
    const int screenWidth = static_cast<int>(ui::Application::shared().mainScreenBounds.width());
    const int right = screenWidth - static_cast<int>(f.x() + f.width());
    // Takes the larger of the two gaps to the screen edges. For example, a 200-point control at x
    // = 50 on a 375-point screen leaves gaps of 50 and 125, so margin is 125 and width is 375 -
    // 250 = 125.
    const int margin = x0 < right ? right : x0;
    const int width = screenWidth - 2 * margin;
    const int height = static_cast<int>(f.height());

    if (subTitle_) {
        // With a height of 44, line is 14: the subtitle gets the top 14 points and the title the
        // remaining 30.
        const int line = height / 3;
        // The 80-point subtitle is centred on width; in the example its x is (125 - 80) / 2 = 22.
        subTitleLabel->setFrame({static_cast<double>((width - kSubTitleWidth) / 2), 0, kSubTitleWidth,
                                 static_cast<double>(line)});
        subTitleLabel->hidden = false;
        titleLabel->setFrame({kTitleInset, static_cast<double>(line), static_cast<double>(width - 2 * kTitleInset),
                              static_cast<double>(height - line)});
        subTitleSubscript->setFrame({0, 0, 22, 15});
        titleSubscript->setFrame({static_cast<double>(width - 15), static_cast<double>(line + 10), 24, 15});
        titleLabel->observeApplicationNotifications();
        return;
    }
    // margin - x0 moves the title from the control's own origin to the strip's, 125 - 50 = 75 in
    // the example. The title then spans screen x 125 to 250, centred at 187.5, the screen's
    // centre.
    titleLabel->setFrame({static_cast<double>(margin - x0), 0, static_cast<double>(width), static_cast<double>(height)});
    // Hiding the subtitle line also hides the location icon, which is its subview.
    subTitleLabel->hidden = true;
}
