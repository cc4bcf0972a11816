/*
 * Shows one order's detail and the actions its state allows. The id comes from setInitData or
 * setOrderId. Each viewWillAppear calls loadOrderDetail, whose answer goes to orderDetailArrived,
 * which refreshes the pay bar, the rows, the share button and the table. Action handlers send
 * requests or push other screens. The request callbacks hold the controller weakly and drop any
 * answer once the screen is gone or off the navigation stack.
 */
#include "orders/KMOrderDetailViewController.h"

#include <algorithm>

#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMPhoneURL.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMShareActionSheet.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "chat/KMCSConversationLauncher.h"
#include "orders/KMCancelOrderView.h"
#include "orders/KMComplainViewController.h"
#include "orders/KMOrderImagesViewController.h"
#include "orders/KMReserveRefundViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMValueaddPayLauncher.h"
#include "platform/base/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace {

// The order types decide the cancel path in cancelOrderWithReason; kDetailStateAwaitingPayment is
// compared against the order's stateCode.
constexpr std::int32_t kOrderForNow = 10;
constexpr std::int32_t kReservation = 20;
constexpr std::int32_t kDetailStateAwaitingPayment = 20;
// This is the key of the delayed close scheduled after a successful cancel.
constexpr const char* kCloseCall = "close";
constexpr const char* kOrderShareTitle = "上门洗车顶洁途";

}  // namespace

std::shared_ptr<KMOrderDetailViewController> KMOrderDetailViewController::create() {
    return ui::make<KMOrderDetailViewController>();
}

// Cancels any pending delayed calls owned by this controller, such as that close, so none runs
// after destruction.
KMOrderDetailViewController::~KMOrderDetailViewController() { base::DelayedCalls::cancelAll(this); }

void KMOrderDetailViewController::setInitData(const boost::json::object& data) {
    // Only the "id" key is read. Without it orderId stays unset, and loadOrderDetail then does
    // nothing.
    if (const auto* id = data.if_contains("id")) KMJSONConvert::readText(orderId, *id);
}

void KMOrderDetailViewController::setOrderId(std::string id) { orderId = std::move(id); }

void KMOrderDetailViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("订单详情");
    const auto root = view();
    tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    tableView->autoresizingMask = ui::Autoresizing::FlexibleHeight | ui::Autoresizing::FlexibleWidth;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->setBackgroundColor(ui::Color::white(0.95));
    // Both come from shared_from_this, so the controller must already be owned by a shared_ptr, as
    // create ensures through ui::make.
    tableView->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tableView->delegate = std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this());
    root->addSubview(tableView);
    conversationLauncher = KMCSConversationLauncher::forOrderDetail(KMKit::weakSelf(this).lock());
}

void KMOrderDetailViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // The order is reloaded on every appearance, so coming back from the pay or complaint screens
    // shows the server's current state.
    loadOrderDetail();
}

// The callbacks use this to ignore answers that arrive after the screen has left the stack, even
// while something still holds it.
bool KMOrderDetailViewController::isOnNavigationStack() const {
    const auto navigation = navigationController();
    if (!navigation) return false;
    const auto& stack = navigation->viewControllers();
    return std::find_if(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; }) !=
           stack.end();
}

bool KMOrderDetailViewController::isTopOfNavigationStack() const {
    const auto navigation = navigationController();
    return navigation && navigation->topViewController().get() == this;
}

// viewWillPopback is called only when this screen is on top, so a late close never acts beneath a
// screen pushed over it.
void KMOrderDetailViewController::closeIfOnTop() {
    if (isTopOfNavigationStack()) viewWillPopback();
}

void KMOrderDetailViewController::showHUD() {
    // Any earlier indicator is removed first, so at most one is shown.
    hiddenHUD();
    const auto root = view();
    // A 240×44 box at x 40, centred vertically: for a height of 600, y is 278.
    loadingHud = ui::ProgressIndicator::create({40, root->bounds().height() / 2 - 22, 240, 44});
    loadingHud->setMode(ui::ProgressIndicatorMode::Indeterminate);
    loadingHud->animationType = ui::ProgressIndicatorAnimation::Zoom;
    loadingHud->removeFromSuperViewOnHide = true;
    root->addSubview(loadingHud);
    loadingHud->show(true);
}

void KMOrderDetailViewController::hiddenHUD() {
    if (!loadingHud) return;
    loadingHud->hide(true);
    // With removeFromSuperViewOnHide set in showHUD, the hidden indicator leaves the view; the
    // reset drops the controller's reference to it.
    loadingHud.reset();
}

void KMOrderDetailViewController::loadOrderDetail() {
    // Nothing names the order: there is nothing to ask the server for.
    if (!orderId || orderId->empty()) return;
    showHUD();
    KMBFRequest::orderDetailRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, std::shared_ptr<KMOrderDetailModel> order) {
            const auto self = weak.lock();
            // An answer that arrives after the screen has left the stack touches neither the
            // indicator nor the table.
            if (!self || !self->isOnNavigationStack()) return;
            self->hiddenHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // A failed request shows its message; a successful one without an order only hides the
            // indicator.
            if (order) self->orderDetailArrived(std::move(order));
        },
        *orderId);
}

void KMOrderDetailViewController::orderDetailArrived(std::shared_ptr<KMOrderDetailModel> order) {
    // orderDetail is stored first, because updatePayBar, rebuildRows and updateShareButton all
    // read it without a null check.
    orderDetail = std::move(order);
    updatePayBar();
    rebuildRows();
    updateShareButton();
    tableView->reloadData();
}

void KMOrderDetailViewController::updateShareButton() {
    // Without share info, the right bar item is removed, so an earlier share button does not
    // outlive a reload.
    if (!orderDetail->share) {
        navigationItem.setRightBarButtonItem(nullptr);
        return;
    }
    navigationItem.setRightBarButtonItem(ui::BarButtonItem::withTitle(
        orderDetail->share->btn.value_or(""), ui::BarButtonItem::Style::Plain,
        KMKit::weakCallback(this, [](KMOrderDetailViewController& self) { self.shareAction(); })));
}

void KMOrderDetailViewController::updatePayBar() {
    // When nothing needs paying, an existing bar is hidden, not removed.
    if (!orderDetail->va_needpay) {
        if (buttonBackView) buttonBackView->hidden = true;
        return;
    }
    // The bar is built only once; later answers just toggle its hidden flag.
    if (!buttonBackView) {
        const auto root = view();
        const double width = root->bounds().width();
        buttonBackView = ui::make<ui::View>(ui::Rect{0, root->bounds().height() - kPayBarHeight, width, kPayBarHeight});
        buttonBackView->setBackgroundColor(KMKit::tableBgColor());
        // The two buttons share the width minus 90 points of margin: 30 left, 30 between and 30
        // right. A width of 375 gives two buttons 142.5 wide, at x 30 and x 202.5.
        const double buttonWidth = (width - 90) / 2;
        const auto addButton = [&](long tag, const char* title, double x, void (*style)(ui::Button&)) {
            auto button = ui::make<ui::Button>(ui::Rect{x, 15, buttonWidth, 44});
            button->tag = static_cast<int>(tag);
            button->setTitle(title);
            style(*button);
            button->addTarget(ui::ControlEvent::TouchUpInside,
                              KMKit::weakCallback(this, [](KMOrderDetailViewController& self, ui::Control& sender) {
                                  // Both buttons land here, and cancleOrOnlinePayBtnClick tells
                                  // them apart by tag.
                                  self.cancleOrOnlinePayBtnClick(sender);
                              }));
            buttonBackView->addSubview(button);
        };
        addButton(kGiveUpTag, "取消", 30, KMUIIKit::addWhiteBgEffect);
        addButton(kPayAddedTag, "追加支付", buttonWidth + 60, KMUIIKit::addGreenBgEffect);
        root->addSubview(buttonBackView);
    }
    buttonBackView->hidden = false;
}

void KMOrderDetailViewController::onAlertAction() {
    if (!orderId) return;
    // This request uses showLoadingHUD and hiddenLoadingHUD, not the controller's own indicator.
    showLoadingHUD();
    KMBFRequest::remindOrderRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, const KMResponseData& data) {
            const auto self = weak.lock();
            if (!self || !self->isOnNavigationStack()) return;
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // The flag falls back to false when the answer or its key is missing, which hides the
            // remind button on the reload below.
            bool showRemind = false;
            if (const auto* answer = data.answer())
                if (const auto* flag = answer->if_contains("show_remind")) KMJSONConvert::readFlag(showRemind, *flag);
            if (self->orderDetail) self->orderDetail->show_remind = showRemind ? 1 : 0;
            // On success, the message that came with the answer is shown as the confirmation.
            KMToast::showHUDWithText(error.errorMessage);
            self->tableView->reloadData();
        },
        *orderId);
}

void KMOrderDetailViewController::onPayAction() {
    const auto navigation = navigationController();
    if (!orderDetail || !navigation) return;
    auto pay = KMOnlinePayViewController::create();
    // A missing order id is passed on as an empty string.
    pay->orderid = orderDetail->orderId.value_or("");
    pay->payType = "order";
    pay->orderType = orderDetail->orderType;
    navigation->pushViewController(pay, true);
}

void KMOrderDetailViewController::onCancelOrderAction() {
    if (!orderDetail) return;
    presentCancelPopup();
}

void KMOrderDetailViewController::cancelOrderWithReason(const std::optional<std::string>& reason) {
    // A missing or empty reason only prompts for one, and no request is sent.
    if (!reason || reason->empty()) return KMToast::showHUDWithText("请选择取消订单理由");
    if (!orderDetail || !orderDetail->orderId) return;
    const std::string id = *orderDetail->orderId;
    const std::int32_t type = orderDetail->orderType;
    // Immediate orders, and reservations still awaiting payment, are cancelled directly; other
    // reservations go through the refund request and page. Type 20 with state 20 cancels, type 20
    // with state 50 asks for a refund, and any other type does nothing.
    if (type == kOrderForNow || (type == kReservation && orderDetail->stateCode == kDetailStateAwaitingPayment)) {
        showHUD();
        KMBFRequest::cancelOrderRequestWithResult(
            [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, const KMResponseData&) {
                const auto self = weak.lock();
                if (!self || !self->isOnNavigationStack()) return;
                self->hiddenHUD();
                if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
                KMToast::showHUDWithText("退单成功");
                // The close waits kCloseDelay after the toast; the delayed call locks the weak
                // reference again and closes only if the screen is still on top.
                base::DelayedCalls::perform(self.get(), kCloseCall, kCloseDelay, [weak] {
                    if (const auto screen = weak.lock()) screen->closeIfOnTop();
                });
            },
            id, *reason);
        return;
    }
    if (type != kReservation) return;
    showHUD();
    KMBFRequest::reserveOrderRefundRequestWithResult(
        [weak = KMKit::weakSelf(this), reason = *reason](auto, const KMRequestError& error, const KMResponseData& data) {
            const auto self = weak.lock();
            if (!self || !self->isOnNavigationStack()) return;
            self->hiddenHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // When the answer is missing, an empty object is passed instead.
            self->openRefundPage(data.answer() ? *data.answer() : boost::json::object(), reason);
        },
        id);
}

void KMOrderDetailViewController::onCallWorkerAction() {
    if (!orderDetail || !orderDetail->worker_mobile) return;
    // Only digits, "+" and "-" reach the dialler; a number without a digit calls no one.
    if (const auto url = KMPhoneURL::tel(*orderDetail->worker_mobile)) ui::Application::shared().openURL(*url);
}

void KMOrderDetailViewController::onComplainAction() {
    const auto navigation = navigationController();
    if (!orderDetail || !navigation) return;
    navigation->pushViewController(KMComplainViewController::create(*orderDetail), true);
}

void KMOrderDetailViewController::onShowImage(ui::Control& sender) {
    const auto navigation = navigationController();
    if (!orderDetail || !navigation) return;
    // The sender's tag is the photo's 1-based index, so subtracting one gives its position in
    // picList.
    navigation->pushViewController(KMOrderImagesViewController::create(orderDetail->picList, sender.tag - 1), true);
}

void KMOrderDetailViewController::shareAction() {
    if (!orderDetail || !orderDetail->share) return;
    const auto& share = *orderDetail->share;
    shareSheet = KMShareActionSheet::showShareWithTitle(kOrderShareTitle, share.msg.value_or(""), ui::Image::named("Logo"),
                                                        share.url.value_or(""));
    // The sheet reports back through onShareResult and is kept in shareSheet until then.
    if (shareSheet) shareSheet->shareDelegate = std::dynamic_pointer_cast<KMShareDelegate>(shared_from_this());
}

void KMOrderDetailViewController::onShareResult(bool succeeded) {
    // Only a successful share is reported, with no result callback; the sheet is released in
    // either case.
    if (succeeded && orderDetail) KMBFRequest::orderShareSuccessWithResult(nullptr, orderDetail->orderNum);
    shareSheet.reset();
}

void KMOrderDetailViewController::cancleOrOnlinePayBtnClick(ui::Control& sender) {
    if (!orderId) return;
    // The add-pay tag opens the value-added payment; the other button asks to confirm giving it
    // up.
    if (sender.tag == kPayAddedTag) {
        KMValueaddPayLauncher::openValueaddPay(KMKit::weakSelf(this).lock(), *orderId);
        return;
    }
    auto alert = KMAlertView::create("提示", "您确认放弃追加增值服务?",
                                     std::dynamic_pointer_cast<KMAlertViewDelegate>(shared_from_this()),
                                     {"取消", "确定"});
    // The tag lets alertView recognise this alert.
    alert->tag = static_cast<int>(kGiveUpAlertTag);
    alert->show();
}

void KMOrderDetailViewController::alertView(KMAlertView& alertView, long clickedButtonAtIndex) {
    // Only button index 1, the confirm button of the give-up alert, sends the cancel request.
    if (alertView.tag != kGiveUpAlertTag || clickedButtonAtIndex != 1 || !orderId) return;
    showHUD();
    KMBFRequest::orderValueaddPayCancelRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, const KMResponseData&) {
            const auto self = weak.lock();
            if (!self || !self->isOnNavigationStack()) return;
            self->hiddenHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // Once the value-added service is cancelled, the screen leaves if it is still on top.
            self->closeIfOnTop();
        },
        *orderId);
}

void KMOrderDetailViewController::presentCancelPopup() {
    // The popup depends on the order type, so orderDetail must be set, as onCancelOrderAction
    // checks. Confirm passes the chosen reason to cancelOrderWithReason; the second action does
    // nothing.
    const auto popup = KMCancelOrderView::initWithOrderType(orderDetail->orderType);
    popup->setConfirmAction(
        [weak = KMKit::weakSelf(this)](KMCancelOrderView& view) {
            if (const auto self = weak.lock()) self->cancelOrderWithReason(view.orderCancelReason);
        },
        [](KMCancelOrderView&) {});
}

// The refund page gets the server's answer, the order id and the reason the user chose.
void KMOrderDetailViewController::openRefundPage(boost::json::object refundDict, std::string reason) {
    const auto navigation = navigationController();
    if (!navigation || !orderDetail || !orderDetail->orderId) return;
    navigation->pushViewController(
        KMReserveRefundViewController::create(std::move(refundDict), *orderDetail->orderId, std::move(reason)), true);
}
