/*
 * Builds the refund terms page from a server dictionary and sends the cancellation when the user
 * confirms. create stores the dictionary, order id and reason. viewDidLoad adds a fixed bottom bar
 * with two buttons and a scroll view above it, then layoutContent fills the scroll view from the
 * dictionary at fixed offsets. Both buttons go through cancleOrSureBtnClick, which pops the page
 * or calls sendRefund. The request's answer either shows the server's error or, after a delay,
 * switches to the order list.
 */
#include "orders/KMReserveRefundViewController.h"

#include <cmath>

#include <fmt/printf.h>

#include "KMKit/KMJSONConvert.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHomeViewController.h"
#include "orders/KMDividingView1.h"
#include "orders/KMItemView.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kBarHeight = 64;
constexpr double kRefundContentHeight = 387;
constexpr const char* kRefundGrey = "#666666FF";
constexpr const char* kFeeNotice =
    "服务前因需要分配产能及准备物料，所以用户取消订单时洁途需收取一定的服务费来弥补成本损失。";

// Reads the key as text; an absent key, or no text read into the empty optional, yields an empty
// string, so labels never get a null.
std::string refundText(const boost::json::object& dict, const char* key) {
    std::optional<std::string> text;
    if (const auto* value = dict.if_contains(key)) KMJSONConvert::readText(text, *value);
    return text.value_or("");
}

std::shared_ptr<ui::Label> addLabel(ui::View& parent, const ui::Rect& frame, unsigned size, const char* color) {
    auto label = ui::make<ui::Label>(frame);
    label->font = KMKit::normalFontWithSize(size);
    label->textColor = KMKit::colorWithHexString(color);
    parent.addSubview(label);
    return label;
}

}  // namespace

std::shared_ptr<KMReserveRefundViewController> KMReserveRefundViewController::create(boost::json::object refundDict,
                                                                                     std::string orderId,
                                                                                     std::string reason) {
    auto page = ui::make<KMReserveRefundViewController>();
    page->refundDict = std::move(refundDict);
    page->orderId = std::move(orderId);
    page->reason = std::move(reason);
    return page;
}

// A rate of 0.2 becomes 20.0 and prints as "20%"; with no refund_rate key the rate stays 0 and the
// text is "0%".
std::string KMReserveRefundViewController::rateText(const boost::json::object& refundDict) {
    float rate = 0;
    if (const auto* value = refundDict.if_contains("refund_rate")) KMJSONConvert::readFloat(rate, *value);
    const float percent = rate * 100.0f;
    return fmt::sprintf("%0.f%%", static_cast<double>(percent));
}

void KMReserveRefundViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("退款详情");
    const auto root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();

    // FlexibleTopMargin keeps the bar pinned to the bottom edge when the view's height changes.
    auto bar = ui::make<ui::View>(ui::Rect{0, height - kBarHeight, width, kBarHeight});
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    root->addSubview(bar);
    // The two buttons are equal, with 10-point margins and a 10-point gap: at width 320, half is
    // 145, so cancel spans 10 to 155 and sure spans 165 to 310.
    const double half = (width - 30) / 2;
    // One callback serves both buttons; cancleOrSureBtnClick tells them apart by their tags.
    const auto click = KMKit::weakCallback(
        this, std::function<void(KMReserveRefundViewController&, ui::Control&)>(
                  [](KMReserveRefundViewController& self, ui::Control& sender) { self.cancleOrSureBtnClick(sender); }));
    auto cancel = ui::make<ui::Button>(ui::Rect{10, 10, half, 44});
    cancel->setTitle("取消退款");
    cancel->tag = kCancelTag;
    KMUIIKit::addWhiteBgEffect(*cancel);
    cancel->addTarget(ui::ControlEvent::TouchUpInside, click);
    bar->addSubview(cancel);
    auto sure = ui::make<ui::Button>(ui::Rect{half + 20, 10, half, 44});
    sure->setTitle("确定退款");
    sure->tag = kSureTag;
    KMUIIKit::addGreenBgEffect(*sure);
    sure->addTarget(ui::ControlEvent::TouchUpInside, click);
    bar->addSubview(sure);

    // The scroll view must exist before layoutContent runs, because every row and label is added
    // to it.
    scrollView = ui::make<ui::ScrollView>(ui::Rect{0, 0, width, height - kBarHeight});
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    scrollView->bounces = false;
    scrollView->setBackgroundColor(KMKit::tableBgColor());
    root->addSubview(scrollView);
    layoutContent();
}

void KMReserveRefundViewController::layoutContent() {
    // Everything sits at fixed offsets: three 64-point items at 0, 64 and 128, a divider, the
    // notice, the rules heading, the rules, and the agreement link ending at 357 + 30 = 387, which
    // is the content height set at the end.
    const double width = std::floor(view()->bounds().width());
    const auto item = [&](double y, const char* title, const std::string& value) {
        auto row = ui::make<KMItemView>(ui::Rect{0, y, width, 64});
        row->titleLabel->setText(title);
        row->mainLabel->setText(value);
        scrollView->addSubview(row);
        return row;
    };
    orderAmountView = item(0, "订单金额", refundText(refundDict, "order_amount_desc"));
    orderRefundView = item(64, "服务费比例", rateText(refundDict));
    orderRefundAmountView = item(128, "返还金额", refundText(refundDict, "order_refund_amount_desc"));
    orderRefundAmountView->colorLine->hidden = true;
    scrollView->addSubview(ui::make<KMDividingView1>(ui::Rect{0, 197, width, 30}));

    auto notice = addLabel(*scrollView, {10, 227, width - 20, 40}, 13, kRefundGrey);
    notice->numberOfLines = 0;
    notice->setText(kFeeNotice);
    addLabel(*scrollView, {10, 267, width - 20, 30}, 14, "#4a4a4aFF")->setText("服务费收取规则如下：");
    auto rules = addLabel(*scrollView, {10, 297, width - 20, 60}, 13, kRefundGrey);
    rules->numberOfLines = 0;
    rules->setText(refundText(refundDict, "reserve_refund_rule"));

    auto link = ui::make<ui::Label>(ui::Rect{10, 357, width - 20, 30});
    ui::AttributedString text("详细请查询", {ui::Font::system(14), KMKit::colorWithHexString(kRefundGrey), {}, {}, {}});
    text.append(ui::AttributedString(
        "预约服务协议", {ui::Font::system(14), KMKit::greenTextColor(), ui::UnderlineStyle::Single, {}, {}}));
    link->setAttributedText(text);
    // Interaction is turned on so the tap recognizer added next can fire on the label; the tap
    // opens the agreement through gestureTap.
    link->userInteractionEnabled = true;
    ui::addGestureRecognizer(*link, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                        this, [](KMReserveRefundViewController& self) { self.gestureTap(); })));
    scrollView->addSubview(link);
    scrollView->setContentSize({width, kRefundContentHeight});
}

void KMReserveRefundViewController::cancleOrSureBtnClick(ui::Control& sender) {
    // Cancel only leaves the page; a tag other than these two does nothing.
    if (sender.tag == kCancelTag) return viewWillPopback();
    if (sender.tag == kSureTag) sendRefund();
}

void KMReserveRefundViewController::sendRefund() {
    showLoadingHUD();
    KMBFRequest::cancelOrderRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, const KMResponseData&) {
            if (const auto self = weak.lock()) self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            KMToast::showHUDWithText("退单成功");
            // The order is gone whatever the user does meanwhile: the list shows next.
            base::dispatchAfter(kCloseDelay, [] { viewWillback(); });
        },
        orderId, reason);
}

void KMReserveRefundViewController::gestureTap() {
    // The agreement URL comes from reserve_refund_protocol and is empty if that key is absent;
    // nothing is pushed when the page has no navigation controller.
    const auto page = KMBridgedWebViewController::initWithUrl(refundText(refundDict, "reserve_refund_protocol"));
    if (const auto navigation = navigationController()) navigation->pushViewController(page, true);
}

void KMReserveRefundViewController::viewWillPopback() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// This method is static and needs no page, so the delayed call in sendRefund can run after this
// page has gone.
void KMReserveRefundViewController::viewWillback() { KMHomeViewController::goOrderViewController(); }
