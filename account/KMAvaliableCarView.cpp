/*
 * Builds the notice card that explains which cars the service takes. init() builds every subview
 * first and then lays them out once for the frame given to create(). The configured instruction
 * from KMAppInitModel replaces the built-in title and text only when it is present and not empty.
 * The tick box starts from the value stored under kShowCarAvaliableKey, and confirming writes the
 * box's current state back there before closing the alert that hosts the card.
 */
#include "account/KMAvaliableCarView.h"

#include <algorithm>
#include <cmath>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/TextMeasurer.h"

namespace {

constexpr double kTextMargin = 10;
constexpr double kMaxTextHeight = 1000;
constexpr double kCardChrome = 200;       // title, line, tick box and button around the text
constexpr double kScreenMargin = 60;      // the card leaves this much of the notice's height free
constexpr double kTextFontSize = 15;

// The label and the height measurement in viewDidLayoutSubviews share this one font, so the
// measured height matches what the label draws.
const ui::Font& textFont() {
    static const ui::Font font = ui::Font::system(kTextFontSize);
    return font;
}

}  // namespace

// The built-in text, used whenever the start-up configuration gives no text or an empty one.
const std::string& KMAvaliableCarView::defaultMessage() {
    static const std::string text =
        "\n由于洗车工具和设备限制，洁途洗车服务只针对小型乘用车，具体要求如下：\n"
        "1. 符合国家上路标准的7座以内家用乘用车\n"
        "2. 车长5米以内，车高1.7米以下\n"
        "3. 车辆悬挂合法有效的蓝色号牌，类型为小型汽车\n"
        "4. 车辆外观及车窗玻璃等良好无破损\n\n"
        "除以上要求外，以下车型明确不在洁途洗车服务范围内：\n"
        "皮卡系列，五菱面包系列，长安面包系列，金杯系列，江淮瑞风系列，GMC系列，丰田阿尔法，奔驰唯雅诺";
    return text;
}

std::pair<std::string, std::string> KMAvaliableCarView::splitInstruction(const std::string& instruction) {
    const auto lineBreak = instruction.find('\n');
    // Without a line break there is no title line: the whole text is the message.
    if (lineBreak == std::string::npos) return {kDefaultTitle, instruction};
    // Only the title is trimmed; the text keeps everything after the first line break. Example:
    // "Cars \nA\nB" gives {"Cars", "A\nB"}, and a text that starts with a line break gives an
    // empty title.
    return {base::text::trim(std::string_view(instruction).substr(0, lineBreak)), instruction.substr(lineBreak + 1)};
}

std::shared_ptr<KMAvaliableCarView> KMAvaliableCarView::create(const ui::Rect& frame) {
    return ui::make<KMAvaliableCarView>(frame);
}

void KMAvaliableCarView::init() {
    ui::View::init();
    initView();
    viewDidLayoutSubviews();
}

void KMAvaliableCarView::initView() {
    backgroundView = ui::make<ui::View>();
    backgroundView->setBackgroundColor(ui::Color::whiteColor());
    backgroundView->setClipsToBounds(true);
    backgroundView->layer.cornerRadius = 4;

    titleLabel = ui::make<ui::Label>();
    titleLabel->setText(kDefaultTitle);
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->font = ui::Font::system(17);

    colorView = ui::make<ui::View>();
    colorView->setBackgroundColor(ui::Color::rgba(0.93, 0.93, 0.93, 1));

    messageScrollView = ui::make<ui::ScrollView>();
    messageLabel = ui::make<ui::Label>();
    messageLabel->font = textFont();
    messageLabel->numberOfLines = 1000;
    messageLabel->setText(defaultMessage());

    // The defaults set just above stay unless the configured instruction exists and has content.
    const auto& instruction = KMAppInitModel::sharedModel()->avaliable_car_instruction;
    if (instruction && !instruction->empty()) {
        auto [title, message] = splitInstruction(*instruction);
        titleLabel->setText(std::move(title));
        messageLabel->setText(std::move(message));
    }

    checkButton = ui::make<ui::Button>();
    checkButton->setImage(ui::Image::named("IconGRoundOff"), ui::ControlState::Normal);
    checkButton->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
    checkButton->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Highlighted);
    checkButton->setTitle("   以后不再提示");
    checkButton->setTitleFont(ui::Font::system(15));
    checkButton->setTitleColor(ui::Color::rgba(0.031, 0.784, 0.58, 1));
    checkButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    checkButton->addTarget(ui::ControlEvent::TouchUpInside,
                           KMKit::weakCallback(this, [](KMAvaliableCarView& card) { card.onCheckAction(); }));

    confirmButton = ui::make<ui::Button>();
    confirmButton->setTitle("确认协议");
    confirmButton->setTitleFont(ui::Font::system(20));
    KMUIIKit::addGreenBgEffect(*confirmButton);
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMAvaliableCarView& card) { card.onConfirmAction(); }));

    addSubview(backgroundView);
    backgroundView->addSubview(titleLabel);
    backgroundView->addSubview(colorView);
    backgroundView->addSubview(messageScrollView);
    backgroundView->addSubview(checkButton);
    backgroundView->addSubview(confirmButton);
    messageScrollView->addSubview(messageLabel);

    // A user who ticked the box and confirmed before sees it ticked again.
    checkButton->setSelected(base::UserDefaults::standard().boolForKey(kShowCarAvaliableKey));
}

// The card height f is the smaller of the view's height less kScreenMargin and the text height
// plus kCardChrome. Example: a 300×600 view with text measuring 250 gives c=300, d=280 and
// f=min(540, 450)=450, and the card sits at y=75. With text measuring 400, f=min(540, 600)=540, so
// the text area (540-170=370) is shorter than the text and scrolls.
void KMAvaliableCarView::viewDidLayoutSubviews() {
    const ui::Rect own = frame();
    const double c = std::floor(own.width());
    const double d = c - 2 * kTextMargin;
    const double e =
        ui::TextMeasurer::shared().wrappedSize(messageLabel->text(), textFont(), d, kMaxTextHeight).height;
    const double f = std::min(std::floor(own.height() - kScreenMargin), std::floor(e + kCardChrome));

    backgroundView->setFrame({0, (bounds().height() - f) * 0.5, c, f});
    titleLabel->setFrame({0, 15, c, 30});
    colorView->setFrame({0, 55, c, 1});
    // The text area starts below the line at 55 and ends at f-99, just above the tick box at f-95.
    messageScrollView->setFrame({0, 71, c, f - 170});
    messageLabel->setFrame({kTextMargin, 0, d, e});
    // The content height equals the measured text height, so the text scrolls only when it is
    // taller than its area.
    messageScrollView->setContentSize({c, e});
    checkButton->setFrame({15, f - 95, c - 30, 30});
    confirmButton->setFrame({15, f - 60, c - 30, 45});
}

void KMAvaliableCarView::onCheckAction() { checkButton->setSelected(!checkButton->isSelected()); }

void KMAvaliableCarView::onConfirmAction() {
    // The stored value follows the box as it is at confirm time, so unticking and then confirming
    // clears the stored flag.
    base::UserDefaults::standard().setBool(kShowCarAvaliableKey, checkButton->isSelected());
    // The card hides its host only when its superview is a KMAlertView; otherwise the value is
    // stored and nothing closes.
    if (auto host = std::dynamic_pointer_cast<KMAlertView>(superview())) host->hide();
}
