/*
 * Builds a KMAlertView whose content is a card holding a title, a prompt, a scroll view of reason
 * rows and two buttons. A full-screen control behind the card closes the keyboard, and a keyboard
 * follower moves the card. The choice lives in prevButton, orderCancelReason and
 * otherReasonTextField. reasonCount marks the "其他" row. onConfirm reads these fields after the
 * pop-up is shown by setConfirmAction.
 */
#include "orders/KMCancelOrderView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

namespace {

// Rows start every 38 points (28 tall plus a 10 gap): y = 0, 38, 76 and so on. The 155-point
// reason area shows four rows before it scrolls.
constexpr double kReasonRowHeight = 28;
constexpr double kRowGap = 10;
constexpr double kButtonWidth = 100;
constexpr double kCancelButtonHeight = 35;
// The buttons span y = 250 to 285, inside the 295-point card.
constexpr double kButtonTop = 250;
constexpr double kReasonsTop = 100;
constexpr double kReasonsHeight = 155;
constexpr const char* kOtherReason = "其他";

ui::Color lineColor() { return ui::Color::white(0.8); }

// A grey line half a point tall across the given width, at height y.
void addHairline(ui::View& parent, double y, double width) {
    auto line = ui::make<ui::View>(ui::Rect{0, y, width, 0.5});
    line->setBackgroundColor(lineColor());
    parent.addSubview(line);
}

// The configured reasons for the order type, then "其他". A missing list gives no reasons, an
// empty one a single empty reason.
std::vector<std::string> reasonTitles(std::int32_t orderType) {
    const auto config = KMAppInitModel::sharedModel();
    const auto& list = orderType == KMCancelOrderView::kReserveOrderType ? config->cancel_reserve_order_reason_list
                                                                        : config->cancel_order_reason_list;
    // For example, "A,B" gives {"A", "B", "其他"}.
    std::vector<std::string> titles = list ? base::text::split(*list, ",") : std::vector<std::string>{};
    titles.emplace_back(kOtherReason);
    return titles;
}

}  // namespace

std::shared_ptr<KMCancelOrderView> KMCancelOrderView::initWithOrderType(std::int32_t orderType) {
    return ui::make<KMCancelOrderView>(orderType);
}

// buildReasonRows reads the scroll view and the card made by buildCard, so buildCard must run
// first. The follower is kept in a member so that it lasts as long as the view.
void KMCancelOrderView::init() {
    KMAlertView::init();
    // Behind the card: a tap beside it closes the keyboard.
    auto outside = ui::make<ui::Control>(ui::Application::shared().mainScreenBounds);
    outside->addTarget(ui::ControlEvent::TouchUpInside,
                       KMKit::weakCallback(this, [](KMCancelOrderView& self) { self.hiddenKeyboard(); }));
    addSubview(outside);
    buildCard();
    buildReasonRows();
    setContentView(card_);
    keyboardFollower_ = ui::KeyboardFollower::create(
        shared_from_this(), KMKit::weakCallback(this, [](KMCancelOrderView& self, ui::Rect keyboard, bool opening) {
            self.followKeyboard(keyboard, opening);
        }));
}

void KMCancelOrderView::buildCard() {
    // On a 375-point screen the card is 355 wide.
    const double width = std::trunc(ui::Application::shared().mainScreenBounds.width() - 20);
    card_ = ui::make<ui::View>(ui::Rect{0, 0, width, kCardHeight});
    card_->setBackgroundColor(ui::Color::whiteColor());
    card_->layer.cornerRadius = 4;
    card_->setClipsToBounds(true);

    auto title = ui::make<ui::Label>(ui::Rect{15, 0, width - 30, 50});
    title->setText("取消订单");
    title->font = ui::Font::system(20);
    title->textAlignment = ui::TextAlignment::Center;
    title->textColor = ui::Color::blackColor();
    card_->addSubview(title);
    addHairline(*card_, 50, width);

    auto prompt = ui::make<ui::Label>(ui::Rect{15, 60, width - 30, 40});
    prompt->numberOfLines = 2;
    prompt->font = ui::Font::system(14);
    prompt->setText("抱歉未能很好的服务您的订单，请选择您取消的原因：");
    card_->addSubview(prompt);

    scrollView_ = ui::make<ui::ScrollView>(ui::Rect{0, kReasonsTop, width, kReasonsHeight});
    scrollView_->setBackgroundColor(ui::Color::whiteColor());
    card_->addSubview(scrollView_);

    // Three equal gaps around the two buttons.
    const auto wholeWidth = static_cast<long>(width);
    // The integer division rounds down. For a 355-point card, cancel sits at x = 51 (ending at
    // 151) and confirm at (355 - 200) / 1.5 + 100 ≈ 203.3 (ending at 303.3). The gaps come out at
    // 51, about 52.3 and about 51.7.
    auto cancel = ui::make<ui::Button>(
        ui::Rect{static_cast<double>((wholeWidth - 200) / 3), kButtonTop, kButtonWidth, kCancelButtonHeight});
    cancel->setTitle("取消");
    cancel->setTitleColor(ui::Color::blackColor());
    cancel->setBackgroundImage(imageWithColor(ui::Color::whiteColor()));
    cancel->setBackgroundImage(imageWithColor(ui::Color::lightGrayColor()), ui::ControlState::Highlighted);
    cancel->layer.cornerRadius = 4;
    cancel->layer.borderWidth = 0.5;
    cancel->layer.borderColor = lineColor();
    cancel->setClipsToBounds(true);
    cancel->addTarget(ui::ControlEvent::TouchUpInside,
                      KMKit::weakCallback(this, [](KMCancelOrderView& self) { self.onCancel(); }));
    card_->addSubview(cancel);

    auto confirm =
        ui::make<ui::Button>(ui::Rect{(width - 200) / 1.5 + 100, kButtonTop, kButtonWidth, kCancelButtonHeight});
    confirm->setTitle("确定");
    confirm->setTitleColor(ui::Color::whiteColor());
    confirm->setBackgroundImage(imageWithColor(ui::Color::rgba(0.314, 0.678, 0.557)));
    confirm->setBackgroundImage(imageWithColor(ui::Color::lightGrayColor()), ui::ControlState::Highlighted);
    confirm->layer.cornerRadius = 4;
    confirm->setClipsToBounds(true);
    confirm->addTarget(ui::ControlEvent::TouchUpInside,
                       KMKit::weakCallback(this, [](KMCancelOrderView& self) { self.onConfirm(); }));
    card_->addSubview(confirm);
}

// Each row's tag is its index. Every row but the last gets a hairline 33 points down. The last
// row, "其他", gets a hidden text field at x = 80 on the same line. reasonTitles always ends with
// "其他", so titles is never empty and reasonCount is at least 0.
void KMCancelOrderView::buildReasonRows() {
    const double width = scrollView_->bounds().width();
    const auto titles = reasonTitles(orderType_);
    const auto chooseRow = KMKit::weakCallback(
        this, std::function<void(KMCancelOrderView&, ui::Control&)>([](KMCancelOrderView& self, ui::Control& sender) {
            // Only button senders are handled, since reasonBtnAction needs a button.
            if (auto* row = dynamic_cast<ui::Button*>(&sender)) self.reasonBtnAction(*row);
        }));
    double y = 0;
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto row = ui::make<ui::Button>(ui::Rect{15, y, width - 30, kReasonRowHeight});
        row->tag = static_cast<int>(index);
        row->setTitle(titles[index]);
        row->setTitleColor(ui::Color::blackColor());
        row->setTitleFont(ui::Font::system(14));
        row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        row->setTitleEdgeInsets({0, 10, 0, 0});
        row->setImage(ui::Image::named("IconGRoundOff"));
        row->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Highlighted);
        row->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
        row->addTarget(ui::ControlEvent::TouchUpInside, chooseRow);
        scrollView_->addSubview(row);
        if (index + 1 < titles.size()) {
            addHairline(*scrollView_, y + 33, card_->bounds().width());
        } else {
            auto field = ui::make<ui::TextField>(ui::Rect{80, y, width - 90, kReasonRowHeight});
            field->hidden = true;
            field->font = ui::Font::system(14);
            field->layer.borderWidth = 0.5;
            field->layer.borderColor = lineColor();
            field->layer.cornerRadius = 2;
            field->delegate = KMKit::weakSelf(this);
            scrollView_->addSubview(field);
            otherReasonTextField = field;
        }
        // With three titles, y runs 0, 38, 76, 114, so the content is 114 tall and fits without
        // scrolling.
        y = std::trunc(y + kReasonRowHeight) + kRowGap;
    }
    scrollView_->setContentSize({width, y});
    reasonCount = static_cast<std::int32_t>(titles.size() - 1);
}

// A second call replaces both callbacks and shows the pop-up again.
void KMCancelOrderView::setConfirmAction(Action confirm, Action cancel) {
    confirmAction = std::move(confirm);
    cancelAction = std::move(cancel);
    show();
}

// Deselecting the previous row keeps exactly one row selected. For "其他", the reason is set to ""
// and the field opens with focus. The typed text is read only when "确定" is pressed.
void KMCancelOrderView::reasonBtnAction(ui::Button& sender) {
    if (const auto previous = prevButton.lock()) previous->setSelected(false);
    sender.setSelected(true);
    prevButton = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
    const auto field = otherReasonTextField.lock();
    if (sender.tag == reasonCount) {
        orderCancelReason = "";
        if (field) {
            field->hidden = false;
            field->becomeFirstResponder();
        }
        return;
    }
    orderCancelReason = sender.currentTitle();
    if (field) field->hidden = true;   // what was typed stays for a later "其他"
    hiddenKeyboard();
}

// The typed text replaces the reason only while "其他" is the row chosen last. The pop-up hides
// before the check. So no row chosen (the reason stays empty) or an empty text gives the toast,
// and neither callback runs.
void KMCancelOrderView::onConfirm() {
    const auto self = shared_from_this();   // the callback may drop the caller's reference
    const auto chosen = prevButton.lock();
    const auto field = otherReasonTextField.lock();
    if (chosen && chosen->tag == reasonCount && field) orderCancelReason = field->text();
    hide();
    if (!orderCancelReason || orderCancelReason->empty()) return KMToast::showHUDWithText("请选择取消订单理由");
    if (confirmAction) confirmAction(*this);
}

// The cancel callback runs whatever reason is chosen, or none.
void KMCancelOrderView::onCancel() {
    const auto self = shared_from_this();
    hide();
    if (cancelAction) cancelAction(*this);
}

void KMCancelOrderView::hiddenKeyboard() { endEditing(true); }

ui::ImagePtr KMCancelOrderView::imageWithColor(const ui::Color& color) { return ui::Image::withColor(color); }

// When opening, the card moves up only if its bottom would fall below the keyboard's top. For
// example, y = 200, height 295 and keyboard top 400 give min(200, 105) = 105. When closing, the
// card is centred in this view again.
void KMCancelOrderView::followKeyboard(const ui::Rect& keyboardFrame, bool opening) {
    // Nothing happens until buildCard has made the card.
    if (!card_) return;
    if (opening) {
        ui::Rect frame = card_->frame();
        frame = {frame.x(), std::min(frame.y(), keyboardFrame.y() - frame.height()), frame.width(), frame.height()};
        card_->setFrame(frame);
    } else {
        card_->setCenter(bounds().center());
    }
}
