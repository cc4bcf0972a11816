/*
 * Builds the white notice card that a hosting KMAlertView shows. init reads the current city's
 * notice and measures its wrapped height, then sizes the card from that height and centres it in
 * the frame. The title, separator, message, tick box and confirm button sit at fixed offsets from
 * the card's top or bottom, all as subviews of the card. confirm is reached from the confirm
 * button through a weak callback; it stores the notice when the box is ticked, then hides the
 * superview if that superview is a KMAlertView.
 */
#include "KMUIKit/KMNotificationView.h"

#include <algorithm>
#include <cmath>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

namespace {

constexpr double kMessageWidthInset = 20;
constexpr double kMessageMaxHeight = 1000;

// The notice of the stored current city, when the configuration has one.
std::optional<std::string> cityNotice() {
    // Both the stored city id and the configuration's city map must be present; if either is
    // missing, there is simply no notice.
    const auto cityKey = base::UserDefaults::standard().stringForKey("last_city_id");
    const auto& notices = KMAppInitModel::sharedModel()->citymsg;
    if (!cityKey || !notices) return std::nullopt;
    // A city with no entry, or whose entry is not a string, also yields no notice.
    const auto* notice = notices->if_contains(*cityKey);
    if (!notice || !notice->is_string()) return std::nullopt;
    return std::string(notice->get_string());
}

}  // namespace

std::shared_ptr<KMNotificationView> KMNotificationView::initWithFrame(const ui::Rect& frame) {
    return ui::make<KMNotificationView>(frame);
}

void KMNotificationView::init() {
    ui::View::init();
    notice_ = cityNotice();
    // The width is cut to whole points so that the wrap width used for measuring and every part's
    // width agree.
    const double width = std::trunc(frame().width());
    const double height = frame().height();

    messageLabel = ui::make<ui::Label>();
    messageLabel->font = ui::Font::system(14);
    messageLabel->numberOfLines = 1000;
    // With no notice the label stays empty and the message height is 0, so the card shrinks to
    // kTextRoom.
    if (notice_) messageLabel->setText(*notice_);
    const double messageHeight =
        notice_ ? ui::TextMeasurer::shared()
                      .wrappedSize(*notice_, messageLabel->font, width - kMessageWidthInset, kMessageMaxHeight)
                      .height
                : 0;
    // The card is the notice's height plus kTextRoom, but never taller than the frame less
    // kFrameMargin. For example, a 400-point frame and a 60-point notice give min(340, 230) = 230.
    // A longer notice is cut off by the card, which clips its subviews.
    const double cardHeight = std::min(std::trunc(height - kFrameMargin), std::trunc(messageHeight + kTextRoom));

    backgroundView = ui::make<ui::View>();
    // The card is centred vertically in the frame: with the numbers above, y = (400 - 230) / 2 =
    // 85.
    backgroundView->setFrame({0, (height - cardHeight) / 2, width, cardHeight});
    backgroundView->setBackgroundColor(ui::Color::whiteColor());
    backgroundView->layer.cornerRadius = 4;
    backgroundView->setClipsToBounds(true);

    titleLabel = ui::make<ui::Label>();
    titleLabel->setText("提示");
    titleLabel->font = ui::Font::system(17);
    titleLabel->textAlignment = ui::TextAlignment::Center;
    titleLabel->setFrame({0, 10, width, 30});

    colorView = ui::make<ui::View>();
    colorView->setBackgroundColor(ui::Color::rgba(0.93, 0.93, 0.93));
    colorView->setFrame({0, 50, width, 1});

    // The message starts below the separator at 65. Its width equals the wrap width used for
    // measuring, so the measured height fits the text.
    messageLabel->setFrame({12, 65, width - kMessageWidthInset, messageHeight});

    checkButton = ui::make<ui::Button>();
    checkButton->setImage(ui::Image::named("IconGRoundOff"), ui::ControlState::Normal);
    checkButton->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
    checkButton->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Highlighted);
    checkButton->setTitle("   以后不再提示");
    checkButton->setTitleFont(ui::Font::system(15));
    checkButton->setTitleColor(ui::Color::rgba(0.031, 0.784, 0.58));
    checkButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The tick box and the confirm button hang 100 and 63 points above the card's bottom, in the
    // room kTextRoom leaves below the message.
    checkButton->setFrame({15, cardHeight - 100, width - 30, 30});
    // The box flips its own selected state on each tap; confirm reads that state later.
    checkButton->addTarget(ui::ControlEvent::TouchUpInside, [](ui::Control& box) { box.setSelected(!box.isSelected()); });

    confirmButton = ui::make<ui::Button>();
    KMUIIKit::addGreenBgEffect(*confirmButton);
    confirmButton->setTitle("确认");
    confirmButton->setTitleFont(ui::Font::system(20));
    confirmButton->setFrame({15, cardHeight - 63, width - 30, 45});
    // The callback is weak, so the button the view owns does not keep the view alive.
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMNotificationView& self) { self.confirm(); }));

    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{titleLabel, colorView, messageLabel,
                                                                             checkButton, confirmButton}) {
        backgroundView->addSubview(part);
    }
    addSubview(backgroundView);
}

void KMNotificationView::confirm() {
    if (checkButton->isSelected()) {
        // The stored value is the notice text itself. When there is no notice, value_or falls back
        // to the label's text.
        base::UserDefaults::standard().setString(kHiddenNoticeKey, notice_.value_or(messageLabel->text()));
    }
    // The card closes only when it sits directly inside a KMAlertView; in any other superview,
    // confirm only stores the text.
    if (auto host = std::dynamic_pointer_cast<KMAlertView>(superview())) host->hide();
}
