/*
 * A complaint form for one order. Its data comes from an order model (create) or a JSON object
 * (setInitData), and viewDidLoad builds the view from those fields, so they must be filled first.
 * One scroll view holds the car and service lines, toggle buttons for the questions, a described
 * problem with a placeholder, a photo strip and a submit button. Submitting needs a photo, plus a
 * description or a selected question, and sends the request with rating 40. The success alert pops
 * the form when dismissed.
 */
#include "orders/KMComplainViewController.h"

#include <fmt/printf.h>

#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAccountScreens.h"
#include "orders/KMComplainDividingView.h"
#include "platform/base/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// The rating sent with every complaint request.
constexpr std::int64_t kComplaintRating = 40;
// The submit button ends at 555, inside this content height.
constexpr double kFormHeight = 630;
// moveForm acts only on screens 480 points tall or less. It shifts the form to y = -200 while the
// description is edited.
constexpr double kShortScreenHeight = 480;
constexpr double kShortScreenEditingTop = -200;
constexpr double kMoveDuration = 0.3;
// Buttons are 30 tall every 40 points: y = 0, 40, 80, 120. Four of them fill the 150-point
// question area.
constexpr double kQuestionPitch = 40;

// For example, "a|b" gives {"a", "b"}; no text gives no questions.
std::vector<std::string> questionsOf(const std::optional<std::string>& texts) {
    if (!texts) return {};
    return base::text::split(*texts, "|");
}

std::string textOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

std::shared_ptr<KMComplainViewController> KMComplainViewController::create() {
    return ui::make<KMComplainViewController>();
}

// A missing car leaves plate and brand empty.
std::shared_ptr<KMComplainViewController> KMComplainViewController::create(const KMOrderDetailModel& order) {
    auto form = create();
    form->orderid = base::text::integerValue(textOrEmpty(order.orderId));
    form->server_items_desc = textOrEmpty(order.server_items_desc);
    form->texts = questionsOf(order.complaint_texts);
    if (order.car) {
        form->plate = textOrEmpty(order.car->plate);
        form->brand = textOrEmpty(order.car->brand);
    }
    return form;
}

// orderid is reset first, so a missing "orderid" leaves it 0. Any text field not found ends up as
// "" through textOrEmpty.
void KMComplainViewController::setInitData(const boost::json::object& data) {
    using namespace KMJSONConvert;
    orderid = 0;
    if (const auto* id = data.if_contains("orderid")) orderid = integerFrom(*id);
    std::optional<std::string> text;
    if (const auto* value = data.if_contains("texts")) readText(text, *value);
    texts = questionsOf(text);
    const auto readAt = [&data](std::initializer_list<std::string> path) {
        std::optional<std::string> found;
        if (const auto* value = valueAtPath(data, std::vector<std::string>(path))) readText(found, *value);
        return textOrEmpty(found);
    };
    // This reads the path order → server_items_desc, and the car fields lie one level deeper,
    // under order → car.
    server_items_desc = readAt({"order", "server_items_desc"});
    plate = readAt({"order", "car", "plate"});
    brand = readAt({"order", "car", "brand"});
}

// The tap recognizer lets a tap anywhere on the form close the keyboard. layoutUserRemarkView
// hands shared_from_this to the photo strip, so that strip is built last.
void KMComplainViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("投诉");
    const auto root = view();
    bgScrollView = ui::make<ui::ScrollView>(root->bounds());
    bgScrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    bgScrollView->setContentSize({root->bounds().width(), kFormHeight});
    bgScrollView->delegate = KMKit::weakSelf(this);
    auto tap = ui::TapGestureRecognizer::create(
        KMKit::weakCallback(this, [](KMComplainViewController& self) { self.handleTapGesture(); }));
    // The description still takes the tap that focuses it.
    tap->cancelsTouchesInView = false;
    ui::addGestureRecognizer(*bgScrollView, tap);
    root->addSubview(bgScrollView);
    layoutServiceView();
    layoutQuestionView();
    layoutUserRemarkView();
}

void KMComplainViewController::layoutServiceView() {
    const double width = view()->bounds().width();
    auto car = ui::make<ui::ImageView>(ui::Rect{15, 15, 52.5, 52.5});
    car->image = ui::Image::named("ComplainCar");
    car->contentMode = ui::ContentMode::Center;
    bgScrollView->addSubview(car);
    serviceCarLabel = ui::make<ui::Label>(ui::Rect{80, 18, width - 100, 20});
    serviceCarLabel->font = KMKit::normalFontWithSize(15);
    // A plate "X" and brand "Y" show as "服务车辆: [X] Y".
    serviceCarLabel->setText(fmt::sprintf("服务车辆: [%s] %s", plate, brand));
    bgScrollView->addSubview(serviceCarLabel);
    serviceItemLabel = ui::make<ui::Label>(ui::Rect{80, 38, width - 100, 20});
    serviceItemLabel->font = KMKit::normalFontWithSize(15);
    serviceItemLabel->setText(fmt::sprintf("服务项目: %s", server_items_desc));
    bgScrollView->addSubview(serviceItemLabel);
}

void KMComplainViewController::layoutQuestionView() {
    const double width = view()->bounds().width();
    const ui::Color separator = KMKit::tableSeparateColor();
    auto heading = ui::make<KMComplainDividingView>(ui::Rect{0, 100, width, 30});
    heading->titleLabel->setText("请选择遇到的问题");
    bgScrollView->addSubview(heading);
    complaintScroll = ui::make<ui::ScrollView>(ui::Rect{0, 130, width, 150});
    complaintScroll->bounces = false;
    bgScrollView->addSubview(complaintScroll);
    const auto click = KMKit::weakCallback(
        this, std::function<void(KMComplainViewController&, ui::Control&)>(
                  [](KMComplainViewController& self, ui::Control& sender) { self.questionBtnClick(sender); }));
    // Clearing the list keeps complaintText and submitBtnClick from seeing buttons of an earlier
    // layout. Each tag is the question's index.
    questionButtons_.clear();
    for (std::size_t index = 0; index < texts.size(); ++index) {
        auto button = ui::make<ui::Button>(ui::Rect{15, kQuestionPitch * static_cast<double>(index), width - 30, 30});
        // The leading space is part of the title, so it is also part of what complaintText sends.
        button->setTitle(" " + texts[index]);
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setTitleFont(KMKit::normalFontWithSize(15));
        button->setTitleColor(separator);
        button->setBackgroundColor(ui::Color::whiteColor());
        button->tag = static_cast<int>(index);
        button->layer.borderWidth = 0.5;
        button->layer.borderColor = separator;
        // The button is width - 30 wide. The arrow ends at width - 35, 5 points inside the
        // button's right edge.
        auto arrow = ui::make<ui::ImageView>(ui::Rect{width - 54.5, 5, 19.5, 19});
        arrow->image = ui::Image::named("complain_down");
        button->addSubview(arrow);
        button->addTarget(ui::ControlEvent::TouchUpInside, click);
        complaintScroll->addSubview(button);
        questionButtons_.push_back(button);
    }
}

void KMComplainViewController::layoutUserRemarkView() {
    const double width = view()->bounds().width();
    const ui::Color separator = KMKit::tableSeparateColor();
    questionTextView = ui::make<ui::TextView>(ui::Rect{15, 250, width - 30, 130});
    questionTextView->layer.borderWidth = 0.5;
    questionTextView->layer.borderColor = separator;
    questionTextView->font = KMKit::normalFontWithSize(15);
    questionTextView->delegate = KMKit::weakSelf(this);
    bgScrollView->addSubview(questionTextView);
    // The placeholder sits inside the text view; textViewDidChange hides it while there is text.
    questionLabel = ui::make<ui::Label>(ui::Rect{0, 0, 200, 30});
    questionLabel->font = KMKit::normalFontWithSize(15);
    questionLabel->textColor = separator;
    questionLabel->setText(" 如有更多,请详细描述");
    questionTextView->addSubview(questionLabel);

    auto heading = ui::make<KMComplainDividingView>(ui::Rect{0, 380, width, 30});
    heading->titleLabel->setText("请上车辆传照片");
    bgScrollView->addSubview(heading);
    // This controller is the strip's host and presents its image picker.
    photoRemarkView = KMAddPhotoView::create(shared_from_this(), {0, 410, width, 80});
    bgScrollView->addSubview(photoRemarkView);

    submitBtn = ui::make<ui::Button>(ui::Rect{20, 510, width - 40, 45});
    submitBtn->setTitle("提交");
    KMUIIKit::addGreenBgEffect(*submitBtn);
    submitBtn->setTitleFont(KMKit::normalFontWithSize(18));
    submitBtn->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMComplainViewController& self) { self.submitBtnClick(); }));
    bgScrollView->addSubview(submitBtn);
}

// Each tap flips the question's state. Selected questions turn green and count as chosen on
// submit.
void KMComplainViewController::questionBtnClick(ui::Control& sender) {
    sender.setSelected(!sender.isSelected());
    sender.setBackgroundColor(sender.isSelected() ? KMKit::greenTextColor() : ui::Color::whiteColor());
}

// The normal-state titles of the selected questions, joined with commas. For example, " A" and "
// C" give " A, C".
std::string KMComplainViewController::complaintText() const {
    std::vector<std::string> selected;
    for (const auto& button : questionButtons_)
        if (button->isSelected()) selected.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
    return base::text::join(selected, ",");
}

// The photo check comes first, then the check for a description or a selected question. The button
// is disabled before the request so a second tap sends nothing. The question text is sent only
// when a question is selected, otherwise none. The callback does nothing once the controller is
// gone. It shows no UI once the form has left its stack. On success, the alert's delegate is this
// controller, so dismissing it pops the form.
void KMComplainViewController::submitBtnClick() {
    const std::string complaint = complaintText();
    const bool anySelected = std::any_of(questionButtons_.begin(), questionButtons_.end(),
                                         [](const auto& button) { return button->isSelected(); });
    if (photoRemarkView->picArray.empty()) return KMToast::showHUDWithText("请添加问题照片");
    const std::string comment = questionTextView->text();
    if (comment.empty() && !anySelected) return KMToast::showHUDWithText("问题描述不能为空");
    submitBtn->userInteractionEnabled = false;
    showLoadingHUD();
    const std::vector<KMImageValue> pictures(photoRemarkView->picArray.begin(), photoRemarkView->picArray.end());
    KMBFRequest::complaintRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, const KMResponseData&) {
            const auto self = weak.lock();
            if (!self) return;
            self->hiddenLoadingHUD();
            // A form the user has left shows nothing more.
            if (!KMAccountScreens::isInItsStack(*self)) return;
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            auto alert = KMAlertView::create("提交成功", "洁途客服之后会与您联系解决问题,请您耐心等待!", weak, {"确定"});
            alert->setMessageColor({}, 0, false);
            alert->show();
        },
        orderid, kComplaintRating, comment, pictures,
        anySelected ? KMBFRequest::Text(complaint) : std::nullopt);
}

void KMComplainViewController::handleTapGesture() { questionTextView->endEditing(true); }

void KMComplainViewController::viewWillPopback() {
    view()->endEditing(true);
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// The alert may be dismissed after the form has left its stack; then nothing is popped.
void KMComplainViewController::alertView(KMAlertView&, long) {
    if (!KMAccountScreens::isInItsStack(*this)) return;
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void KMComplainViewController::textViewDidChange(ui::TextView& textView) {
    questionLabel->hidden = !textView.text().empty();
}

void KMComplainViewController::textViewDidBeginEditing(ui::TextView&) { moveForm(kShortScreenEditingTop); }

void KMComplainViewController::textViewDidEndEditing(ui::TextView&) { moveForm(0); }

// On a screen 480 points tall, editing moves the scroll view to y = -200, and ending the edit
// returns it to 0. On taller screens nothing moves.
void KMComplainViewController::moveForm(double y) {
    if (ui::Application::shared().mainScreenBounds.height() > kShortScreenHeight) return;
    const auto form = bgScrollView;
    ui::View::animate(kMoveDuration, [form, y] {
        ui::Rect frame = form->frame();
        frame.origin.y = y;
        form->setFrame(frame);
    });
}
