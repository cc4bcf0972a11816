/*
 * Shows the confirmation after an order is placed or a service reserved, then loads the order's
 * details and offers to share the order. The views are built a kBlockShift lower and moved up at
 * load, and orderType picks the title and captions. updateView fills the rows first from the pay
 * details the opener passed, then again from the loaded order detail. The load runs after
 * kLoadDelay under a loading HUD and is cancelled with the controller. The bottom button shares
 * the order, and a successful share is reported to the server.
 */
#include "payment/KMPayOrderViewController.h"

#include <fmt/printf.h>

#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "KMKit/KMOrderShareModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMShareActionSheet.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHomeViewController.h"
#include "platform/base/Dates.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/ui/AttributedString.h"

namespace {

constexpr double kPayOrderMargin = 15;
constexpr double kPayOrderRowHeight = 40;
constexpr double kPayOrderCaptionWidth = 80;
// This is the index, in UTF-16 units, where the time begins in the wash heading, because the
// attribute range is counted in those units.
constexpr std::size_t kHeadingTimeAt = 5;   // after "洗车员预计"
constexpr const char* kLoadCall = "loadData";

std::shared_ptr<ui::Label> label(ui::View& parent, const ui::Rect& frame, const std::string& text, unsigned size = 15) {
    auto made = ui::make<ui::Label>(frame);
    made->font = KMKit::normalFontWithSize(size);
    made->setText(text);
    made->setBackgroundColor(ui::Color::clearColor());
    parent.addSubview(made);
    return made;
}

std::shared_ptr<ui::View> block(ui::View& parent, const ui::Rect& frame) {
    auto made = ui::make<ui::View>(frame);
    made->setBackgroundColor(ui::Color::whiteColor());
    parent.addSubview(made);
    return made;
}

// Keeps the width, sets x to 0, lifts the view by `by` and grows its height by `grow`. For
// example, y 120 and height 60 with by 20 and grow 20 give y 100 and height 80.
void moveUp(ui::View& view, double by, double grow = 0) {
    const ui::Rect frame = view.frame();
    view.setFrame({0, frame.y() - by, frame.width(), frame.height() + grow});
}

}  // namespace

std::shared_ptr<KMPayOrderViewController> KMPayOrderViewController::create() {
    return ui::make<KMPayOrderViewController>();
}

KMPayOrderViewController::~KMPayOrderViewController() { base::DelayedCalls::cancelAll(this); }

void KMPayOrderViewController::buildViews() {
    const auto root = view();
    root->setBackgroundColor(KMKit::tableBgColor());
    const double width = root->bounds().width();
    const double valueX = kPayOrderMargin + kPayOrderCaptionWidth;
    const double valueWidth = width - valueX - kPayOrderMargin;

    // The blocks start a shift lower; the page moves them up at load.
    orderTitleView = block(*root, {0, kBlockShift, width, 90});
    orderTitle = label(*orderTitleView, {kPayOrderMargin, 10, width - 2 * kPayOrderMargin, 30}, "您的洗车订单已提交成功", 17);
    orderTitle->textAlignment = ui::TextAlignment::Center;
    orderSubTitle = label(*orderTitleView, {kPayOrderMargin, 40, width - 2 * kPayOrderMargin, 20}, "请保持电话畅通", 13);
    orderSubTitle->textAlignment = ui::TextAlignment::Center;
    orderRemindLabel = label(*orderTitleView, {kPayOrderMargin, 60, width - 2 * kPayOrderMargin, 20}, "洗车员到达后会电话联系您", 13);
    orderRemindLabel->textAlignment = ui::TextAlignment::Center;

    orderDetailView = block(*root, {0, kBlockShift + 100, width, 4 * kPayOrderRowHeight});
    auto& facts = *orderDetailView;
    label(facts, {kPayOrderMargin, 0, kPayOrderCaptionWidth, kPayOrderRowHeight}, "订单编号");
    orderNumberLabel = label(facts, {valueX, 0, valueWidth, kPayOrderRowHeight}, "");
    label(facts, {kPayOrderMargin, kPayOrderRowHeight, kPayOrderCaptionWidth, kPayOrderRowHeight}, "服务车辆");
    orderCarType = label(facts, {valueX, kPayOrderRowHeight, valueWidth, kPayOrderRowHeight}, "");
    orderServerTitle = label(facts, {kPayOrderMargin, 2 * kPayOrderRowHeight, kPayOrderCaptionWidth, kPayOrderRowHeight}, "服务项目");
    orderServerItemLabel = label(facts, {valueX, 2 * kPayOrderRowHeight, valueWidth, kPayOrderRowHeight}, "");
    orderTimeTitle = label(facts, {kPayOrderMargin, 3 * kPayOrderRowHeight, kPayOrderCaptionWidth, kPayOrderRowHeight}, "预计到达");
    orderTimeLabel = label(facts, {valueX, 3 * kPayOrderRowHeight, valueWidth, kPayOrderRowHeight}, "");

    // This view is not white itself: only its 30-high reminder strip is white, and the finish
    // button sits 45 below its top.
    orderShareRemindView = ui::make<ui::View>(ui::Rect{0, kBlockShift + 270, width, 60});
    root->addSubview(orderShareRemindView);
    orderRemindView = block(*orderShareRemindView, {0, 0, width, 30});
    label(*orderRemindView, {kPayOrderMargin, 0, width - 2 * kPayOrderMargin, 30}, "请在预约时间内保持电话畅通", 13);
    finishedButton = ui::make<ui::Button>(ui::Rect{kPayOrderMargin, 45, width - 2 * kPayOrderMargin, 44});
    finishedButton->addTarget(ui::ControlEvent::TouchUpInside,
                              KMKit::weakCallback(this, [](KMPayOrderViewController& self) { self.finishedAction(); }));
    orderShareRemindView->addSubview(finishedButton);
}

void KMPayOrderViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    buildViews();
    // The type the opener set is applied before any load, and an unknown type leaves the built
    // texts.
    applyOrderType();
    orderSubTitle->hidden = true;
    moveUp(*orderTitleView, kBlockShift);
    moveUp(*orderDetailView, kBlockShift);
    // The bottom view is lifted and also grown by the shift, so its bottom edge stays where it was
    // built.
    moveUp(*orderShareRemindView, kBlockShift, kBlockShift);
    // The order id the load uses comes from the pay details when they are given; otherwise the
    // opener's orderid stands.
    if (orderPayDtail) orderid = fmt::sprintf("%d", orderPayDtail->orderid);
    navigationItem.setHidesBackButton(true);
    KMUIIKit::addGreenBgEffect(*finishedButton);
    updateView();
    // Without pay details nothing is loaded, and the rows stay empty unless the opener set
    // orderDetail.
    if (orderPayDtail) {
        showLoadingHUD();
        base::DelayedCalls::perform(this, kLoadCall, kLoadDelay, [weak = KMKit::weakSelf(this)] {
            if (const auto self = weak.lock()) self->loadData();
        });
    }
}

void KMPayOrderViewController::applyOrderType() {
    // A wash order hides the phone reminder strip. A reservation hides the arrival reminder and
    // switches the heading and captions to reservation wording. Other types change nothing.
    if (orderType == kWashOrder) {
        setTitle("下单成功");
        orderRemindView->hidden = true;
    } else if (orderType == kReservation) {
        setTitle("预约成功");
        orderRemindLabel->hidden = true;
        orderTitle->setText("您的服务预约成功");
        orderServerTitle->setText("预约项目");
        orderTimeTitle->setText("预约时间");
    }
}

void KMPayOrderViewController::updateView() {
    // Before the detail arrives, the pay details fill the number and items, the car stays blank,
    // and the button reads "分享".
    if (orderPayDtail && !orderDetail) {
        orderNumberLabel->setText(orderPayDtail->ordernum.value_or(""));
        orderCarType->setText("");
        orderServerItemLabel->setText(orderPayDtail->server_items_desc.value_or(""));
        finishedButton->setTitle("分享");
        return;
    }
    if (!orderDetail) return;
    const auto& order = *orderDetail;
    orderNumberLabel->setText(order.orderNum.value_or(""));
    // For example, model "X5" and plate "A123" give "X5[A123]", and an order without a car shows
    // "[]".
    orderCarType->setText(order.car ? fmt::sprintf("%s[%s]", order.car->model.value_or(""), order.car->plate.value_or(""))
                                    : std::string("[]"));
    orderServerItemLabel->setText(order.server_items_desc.value_or(""));
    const base::DateFormatter clock("HH:mm");
    if (orderType == kWashOrder) {
        // For a wash order, the row shows the full eta and the heading shows eta_begin as HH:mm in
        // bold and colour. For example, "09:30" colours UTF-16 units 5 to 9.
        orderTimeLabel->setText(base::DateFormatter("yyyy-MM-dd HH:mm:ss").format(order.eta));
        const std::string time = clock.format(order.eta_begin);
        ui::AttributedString heading(fmt::sprintf("洗车员预计%s到达开始服务", time),
                                     ui::TextAttributes{.color = ui::Color::blackColor()});
        heading.addAttributes({.font = ui::Font::boldSystem(17), .color = KMKit::colorWithHexString("#50AD8DFF")},
                              kHeadingTimeAt, base::text::utf16Length(time));
        orderTitle->setAttributedText(std::move(heading));
    } else if (orderType == kReservation) {
        // For a reservation, the row shows the begin date and time, then a dash and the end as
        // time only.
        orderTimeLabel->setText(fmt::sprintf("%s-%s", base::DateFormatter("yyyy-MM-dd HH:mm").format(order.reserve_time_begin),
                                             clock.format(order.reserve_time_end)));
    }
    // The title is the share info's btn, or none when the order has no share info.
    finishedButton->setTitle(order.share ? order.share->btn : std::nullopt);
}

void KMPayOrderViewController::loadData() {
    KMBFRequest::orderDetailRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, std::shared_ptr<KMOrderDetailModel> answer) {
            const auto self = weak.lock();
            if (!self) return;
            self->hiddenLoadingHUD();
            // On error, the message is shown and the earlier detail and view stay as they were.
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            if (!answer) return;
            self->orderDetail = answer;
            // Opened without a known kind of order: the loaded order says which, once.
            if (!self->typeKnown()) {
                self->orderType = answer->orderType;
                self->applyOrderType();
            }
            self->updateView();
        },
        orderid);
}

void KMPayOrderViewController::finishedAction() {
    // Before the detail loads, the sheet shares with an empty message and an empty link.
    const auto share = orderDetail ? orderDetail->share : nullptr;
    shareSheet = KMShareActionSheet::showShareWithTitle("上门洗车顶洁途", share ? share->msg.value_or("") : "",
                                                        ui::Image::named("Logo"), share ? share->url.value_or("") : "");
    shareSheet->shareDelegate = KMKit::weakSelf(this);
}

void KMPayOrderViewController::onShareResult(bool succeeded) {
    if (succeeded) {
        // Only a successful share is reported, with the loaded order's number, or with none when
        // the detail never loaded.
        KMBFRequest::orderShareSuccessWithResult(nullptr, orderDetail ? orderDetail->orderNum : std::nullopt);
    }
    // The sheet is dropped after either outcome, so a later tap builds a new one.
    shareSheet.reset();
}

// Going back opens the home's orders tab.
void KMPayOrderViewController::viewWillPopback() { KMHomeViewController::goOrderViewController(); }
