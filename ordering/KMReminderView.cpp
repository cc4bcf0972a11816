/*
 * Builds the reminder card once and lays it out a single time for the frame it was created with.
 * The card's parts sit inside a white, rounded background view. That view's height is the measured
 * height of the message text plus a fixed allowance for the other parts, capped so a margin of the
 * view's height stays free, and it is centred vertically. The tick box only toggles on screen. The
 * confirm press writes the tick to user defaults and hides the enclosing KMAlertView when the
 * card's superview is one.
 */
#include "ordering/KMReminderView.h"

#include <algorithm>
#include <cmath>

#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/TextMeasurer.h"

namespace {

// The height limit handed to the text measurer; the label itself is allowed up to 1000 lines.
constexpr double kReminderMaxTextHeight = 1000;
constexpr double kReminderCardChrome = 320;    // title, line, picture, tick box and button around the text
constexpr double kReminderScreenMargin = 60;   // the card leaves this much of the view's height free

// One shared font for the label and for the measurement in layout, so the measured height matches
// the drawn text.
const ui::Font& messageFont() {
    static const ui::Font font = ui::Font::system(15);
    return font;
}

}  // namespace

std::shared_ptr<KMReminderView> KMReminderView::create(const ui::Rect& frame) { return ui::make<KMReminderView>(frame); }

// Layout must follow initView, because it measures messageLabel's text and sets the frames of the
// parts initView creates.
void KMReminderView::init() {
    ui::View::init();
    initView();
    viewDidLayoutSubviews();
}

void KMReminderView::initView() {
    backgroundView = ui::make<ui::View>();
    backgroundView->setBackgroundColor(ui::Color::whiteColor());
    // Clipping makes the corner radius cut the children as well as the white fill.
    backgroundView->setClipsToBounds(true);
    backgroundView->layer.cornerRadius = 4;

    titleLabel = ui::make<ui::Label>();
    titleLabel->setText("温馨提示");
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->font = ui::Font::system(18);

    colorView = ui::make<ui::View>();
    colorView->setBackgroundColor(ui::Color::rgba(0.93, 0.93, 0.93));

    messageLabel = ui::make<ui::Label>();
    messageLabel->font = messageFont();
    messageLabel->numberOfLines = 1000;
    messageLabel->setText("1. 车辆车窗、天窗都已关闭\n2. 在约定提车时间前请勿移动车辆\n3. 车辆四周预留足够的洗车空间");

    carImage = ui::make<ui::ImageView>(ui::Image::named("IconConfirmOrder"));

    checkButton = ui::make<ui::Button>();
    checkButton->setTitle("   以后不再提示");
    checkButton->setTitleFont(ui::Font::system(15));
    checkButton->setTitleColor(ui::Color::rgba(0.031, 0.784, 0.58));
    checkButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    checkButton->setImage(ui::Image::named("IconGRoundOff"), ui::ControlState::Normal);
    checkButton->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
    checkButton->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Highlighted);
    // The box starts from the stored value, so a card shown again reflects the last confirmed
    // choice.
    checkButton->setSelected(base::UserDefaults::standard().boolForKey(kShowOrderReminderKey));
    checkButton->addTarget(ui::ControlEvent::TouchUpInside,
                           KMKit::weakCallback(this, [](KMReminderView& card) { card.onCheckAction(); }));

    confirmButton = ui::make<ui::Button>();
    confirmButton->setTitle("我知道了");
    confirmButton->setTitleFont(ui::Font::system(20));
    KMUIIKit::addGreenBgEffect(*confirmButton);
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMReminderView& card) { card.onConfirmAction(); }));

    addSubview(backgroundView);
    // The parts are added to backgroundView, not to the card, so their frames below are measured
    // from the top of the white card.
    for (const ui::ViewPtr& part : std::initializer_list<ui::ViewPtr>{titleLabel, colorView, messageLabel, carImage,
                                                                      checkButton, confirmButton})
        backgroundView->addSubview(part);
}

// Example: bounds 300 by 600 and a measured text height of 60 give e = min(540, 380) = 380, so the
// card starts at y 110. The text runs from 65 to 125 and the picture from 135 to 277. The tick box
// sits at e - 95 = 285 and the button at e - 60 = 320, ending 15 points above the card's bottom.
// The two bottom rows are anchored to e, not to the text.
void KMReminderView::viewDidLayoutSubviews() {
    const double width = std::floor(bounds().width());
    const double height = std::floor(bounds().height());
    const double d =
        ui::TextMeasurer::shared().wrappedSize(messageLabel->text(), messageFont(), width - 20, kReminderMaxTextHeight).height;
    const double e = std::floor(std::min(height - kReminderScreenMargin, d + kReminderCardChrome));

    backgroundView->setFrame({0, (height - e) / 2, width, e});
    titleLabel->setFrame({0, 15, width, 30});
    colorView->setFrame({0, 55, width, 1});
    messageLabel->setFrame({15, 65, width - 30, d});
    carImage->setFrame({15, d + 75, width - 30, 142});
    checkButton->setFrame({15, e - 95, width - 30, 30});
    confirmButton->setFrame({15, e - 60, width - 30, 45});
}

// Only flips the box on screen; nothing is stored until the confirm press.
void KMReminderView::onCheckAction() { checkButton->setSelected(!checkButton->isSelected()); }

// Stores the box as it is at the moment of confirming. If the card is not directly inside a
// KMAlertView, the value is still stored but nothing closes.
void KMReminderView::onConfirmAction() {
    base::UserDefaults::standard().setBool(kShowOrderReminderKey, checkButton->isSelected());
    if (auto host = std::dynamic_pointer_cast<KMAlertView>(superview())) host->hide();
}
