/*
 * Runs online payment for either a normal order or an added service ("add mode"). It builds fixed
 * rows for the order number, service, amount, deposit, bonus, amount due, agreement and countdown,
 * plus three pay buttons. The amounts come from a pay-detail request, or from a given
 * added-service model. Alipay and WeChat payments go through a KMPayManager whose result schedules
 * a delayed server check. A deposit payment goes straight to the result page. The flags paid_,
 * reloadRunning_, checkRunning_, checkAfterReload_ and checkAfterRunning_ order reloads and checks
 * so that only one request holds the loading indicator at a time and no check is lost.
 */
#include "payment/KMOnlinePayViewController.h"

#include <fmt/printf.h>

#include <algorithm>
#include <utility>

#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHomeViewController.h"
#include "payment/KMPayManager.h"
#include "payment/KMPayOrderAdditionalViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

namespace {

// Sent with the pay request, and matched against the answer's "platform" name ("ali" or "wx").
constexpr std::int64_t kAlipayPlatform = 1;
constexpr std::int64_t kWeChatPlatform = 2;
constexpr double kOnlinePayRowHeight = 40;
constexpr double kOnlinePayCaptionWidth = 80;
constexpr double kOnlinePayMargin = 15;
constexpr double kToggleSize = 40;
constexpr double kPayButtonHeight = 44;
constexpr const char* kOnlinePayTimeoutMessage = "追加服务的支付已超时，请您联系技师重新追加服务";
// These names identify delayed calls so a pending one can be cancelled; the destructor cancels all
// of them for this screen.
constexpr const char* kOnlinePayCheckCall = "checkPayState";
constexpr const char* kLeaveCall = "viewWillPopback";
constexpr const char* kSuccessCall = "gotoKMPayOrderViewController";

// Used as the wallet button's background when enabled and as its title colour when disabled.
const ui::Color kBalanceGreen = ui::Color::rgba(0.29, 0.68, 0.55);
const ui::Color kDisabledGrey = ui::Color::white(0.9333);

// Adds the label to parent and also returns it, so the caller can keep it as a field.
std::shared_ptr<ui::Label> rowLabel(ui::View& parent, const ui::Rect& frame, const std::string& text = {}) {
    auto label = ui::make<ui::Label>(frame);
    label->font = KMKit::normalFontWithSize(15);
    label->setText(text);
    label->setBackgroundColor(ui::Color::clearColor());
    parent.addSubview(label);
    return label;
}

// Toggles start selected, which matches the flags viewDidLoad sets to true.
std::shared_ptr<ui::Button> toggle(ui::View& parent, const ui::Rect& frame) {
    auto button = ui::make<ui::Button>(frame);
    button->setImage(ui::Image::named("IconGRoundOn"), ui::ControlState::Selected);
    button->setImage(ui::Image::named("IconGRoundOff"), ui::ControlState::Normal);
    button->setSelected(true);
    parent.addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> payButton(ui::View& parent, const ui::Rect& frame, const std::string& title) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleFont(KMKit::normalFontWithSize(16));
    button->layer.cornerRadius = 3;
    parent.addSubview(button);
    return button;
}

// A missing amount still renders as "元" with no number in front.
std::string yuan(const std::optional<std::string>& text) { return fmt::sprintf("%s元", text.value_or("")); }

// The order id as the pay calls send it.
std::int64_t orderNumber(const std::string& orderid) { return base::text::integerValue(orderid); }

}  // namespace

std::shared_ptr<KMOnlinePayViewController> KMOnlinePayViewController::create() {
    return ui::make<KMOnlinePayViewController>();
}

// Cancels this screen's delayed calls and detaches the pay manager, so a late timer or pay result
// finds nothing to call back.
KMOnlinePayViewController::~KMOnlinePayViewController() {
    base::DelayedCalls::cancelAll(this);
    if (payManager) payManager->delegate.reset();
}

// The id is taken from a string or from either integer kind; any other type leaves orderid
// unchanged. The type is read only when it is a string.
void KMOnlinePayViewController::setInitData(const boost::json::object& data) {
    if (const auto* id = data.if_contains("id")) {
        if (const auto* text = id->if_string()) {
            orderid = std::string(*text);
        } else if (const auto* integer = id->if_int64()) {
            orderid = std::to_string(*integer);
        } else if (const auto* unsignedInteger = id->if_uint64()) {
            orderid = std::to_string(*unsignedInteger);
        }
    }
    if (const auto* type = data.if_contains("type")) {
        if (const auto* text = type->if_string()) payType = std::string(*text);
    }
}

void KMOnlinePayViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(KMKit::tableBgColor());
    setTitle("在线支付");
    // All three toggles start on, matching the toggles' initial selected state.
    isSelectWallet = isSelectBonus = isSelectAgreement = true;
    isFirstLoad = true;
    buildViews();
    // The wallet-pay button stays hidden until the deposit is found to cover the amount due.
    walletPay->hidden = true;

    // In add mode the block moves up by kBonusRowHeight to cover the bonus row. The agreement
    // controls are hidden, while isSelectAgreement stays true, so the pay buttons remain enabled.
    if (isAddMode()) {
        serviceLabel->setText("追加服务");
        selectAgreement->hidden = true;
        agreementDetail->hidden = true;
        agreementLine->hidden = true;
        payCountdownLabel->setText("支付剩余时间");
        ui::Rect block = isUseBonesView->frame();
        block.origin = {0, block.y() - kBonusRowHeight};
        isUseBonesView->setFrame(block);
    }
    updateView();

    // A normal order always reloads. In add mode, a model handed in by the opener is shown right
    // away, with its countdown. Without an orderid, a given payOrder supplies the id and no
    // request is made.
    if (!orderid.empty()) {
        if (!isAddMode()) {
            requestOrderInfo();
        } else if (orderValueaddPayModel) {
            loadPayCountdown();
            updateValueaddPayView();
        } else {
            // Nothing to count down from yet: the answer brings the time left.
            requestOrderInfo();
        }
    } else if (payOrder) {
        orderid = fmt::sprintf("%d", payOrder->orderid);
    }
}

void KMOnlinePayViewController::buildViews() {
    const auto root = view();
    // For a 375-point view, values start at x = 95 and are 265 wide.
    const double width = root->bounds().width();
    const double valueX = kOnlinePayMargin + kOnlinePayCaptionWidth;
    const double valueWidth = width - valueX - kOnlinePayMargin;
    const auto caption = [&](double y, const char* text) {
        return rowLabel(*root, {kOnlinePayMargin, y, kOnlinePayCaptionWidth, kOnlinePayRowHeight}, text);
    };

    caption(0, "订单编号");
    OrderNumber = rowLabel(*root, {valueX, 0, valueWidth, kOnlinePayRowHeight});
    serviceLabel = caption(kOnlinePayRowHeight, "服务项目");
    serviceItem = rowLabel(*root, {valueX, kOnlinePayRowHeight, valueWidth, kOnlinePayRowHeight});
    caption(2 * kOnlinePayRowHeight, "订单金额");
    orderAmount = rowLabel(*root, {valueX, 2 * kOnlinePayRowHeight, valueWidth, kOnlinePayRowHeight});

    caption(3 * kOnlinePayRowHeight, "押金余额");
    // The balance gets a fixed 80 points; the "used" note fills the space between it and the
    // toggle.
    walletBalance = rowLabel(*root, {valueX, 3 * kOnlinePayRowHeight, 80, kOnlinePayRowHeight});
    useWallet = rowLabel(*root, {valueX + 80, 3 * kOnlinePayRowHeight, valueWidth - 80 - kToggleSize, kOnlinePayRowHeight});
    selectWallet = toggle(*root, {width - kOnlinePayMargin - kToggleSize, 3 * kOnlinePayRowHeight, kToggleSize, kToggleSize});
    selectWallet->addTarget(ui::ControlEvent::TouchUpInside,
                            KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.isSelectWalletAction(); }));

    // The bonus row lies under the block below, which covers it when moved up.
    caption(4 * kOnlinePayRowHeight, "奖励金");
    bonusLabel = rowLabel(*root, {valueX, 4 * kOnlinePayRowHeight, valueWidth - kToggleSize, kOnlinePayRowHeight});
    useBonus = toggle(*root, {width - kOnlinePayMargin - kToggleSize, 4 * kOnlinePayRowHeight, kToggleSize, kToggleSize});
    useBonus->addTarget(ui::ControlEvent::TouchUpInside,
                        KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.isSelectBonusAction(); }));

    // The block starts at y = 200 and has its own background, so when moved up it hides the bonus
    // row under it.
    isUseBonesView = ui::make<ui::View>(ui::Rect{0, 5 * kOnlinePayRowHeight, width, 300});
    isUseBonesView->setBackgroundColor(KMKit::tableBgColor());
    root->addSubview(isUseBonesView);
    auto& block = *isUseBonesView;
    rowLabel(block, {kOnlinePayMargin, 0, kOnlinePayCaptionWidth, kOnlinePayRowHeight}, "还需支付");
    needPay = rowLabel(block, {valueX, 0, valueWidth, kOnlinePayRowHeight});
    needPay->textColor = KMKit::colorWithHexString("#EF414DFF");

    // The toggle sits at x = 5, with the agreement button just to its right.
    selectAgreement = toggle(block, {kOnlinePayMargin - 10, kOnlinePayRowHeight, kToggleSize, kToggleSize});
    selectAgreement->addTarget(ui::ControlEvent::TouchUpInside,
                               KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.isSelectAgreementAction(); }));
    agreementDetail = ui::make<ui::Button>(ui::Rect{kOnlinePayMargin + kToggleSize - 10, kOnlinePayRowHeight, width - 2 * kOnlinePayMargin - kToggleSize, kOnlinePayRowHeight});
    agreementDetail->setTitleFont(KMKit::normalFontWithSize(14));
    agreementDetail->setTitleColor(KMKit::mainColor());
    agreementDetail->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    agreementDetail->addTarget(ui::ControlEvent::TouchUpInside,
                               KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.checkAgreement(); }));
    block.addSubview(agreementDetail);
    agreementLine = ui::make<ui::View>(ui::Rect{0, 2 * kOnlinePayRowHeight, width, 0.5});
    agreementLine->setBackgroundColor(KMKit::tableSeparateColor());
    block.addSubview(agreementLine);

    payCountdownLabel = rowLabel(block, {kOnlinePayMargin, 2 * kOnlinePayRowHeight + 5, width - 2 * kOnlinePayMargin, 30});
    payCountdownLabel->textAlignment = ui::TextAlignment::Center;

    // Inside the block the buttons sit at y = 130, 184 and 238, each 44 high with 10 points
    // between them.
    double y = 3 * kOnlinePayRowHeight + 10;
    alipay = payButton(block, {kOnlinePayMargin, y, width - 2 * kOnlinePayMargin, kPayButtonHeight}, "支付宝支付");
    alipay->addTarget(ui::ControlEvent::TouchUpInside,
                      KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.selectAlipay(); }));
    y += kPayButtonHeight + 10;
    weChatPay = payButton(block, {kOnlinePayMargin, y, width - 2 * kOnlinePayMargin, kPayButtonHeight}, "微信支付");
    weChatPay->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.selectWeChat(); }));
    y += kPayButtonHeight + 10;
    walletPay = payButton(block, {kOnlinePayMargin, y, width - 2 * kOnlinePayMargin, kPayButtonHeight}, "余额支付");
    walletPay->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMOnlinePayViewController& self) { self.selectWalletPay(); }));
}

// Recomputes every label from payOrder and the three toggles. With no payOrder, all amounts are
// cleared.
void KMOnlinePayViewController::updateView() {
    selectWallet->setSelected(isSelectWallet);
    if (!payOrder) {
        for (const auto& label : {OrderNumber, serviceItem, orderAmount, walletBalance, bonusLabel, needPay, useWallet})
            label->setText("");
        agreementDetail->setTitle("");
        useWallet->hidden = !isSelectWallet;
        walletPay->hidden = !isSelectWallet;
    } else {
        const auto& order = *payOrder;
        OrderNumber->setText(order.ordernum.value_or(""));
        serviceItem->setText(order.server_items_desc.value_or(""));
        orderAmount->setText(yuan(order.price));
        walletBalance->setText(yuan(order.despoite_money));
        agreementDetail->setTitle(order.buy_agrement ? order.buy_agrement->desc : std::nullopt);

        const KMMoney price = KMMoney::fromYuanText(order.price);
        const KMMoney deposit = KMMoney::fromYuanText(order.despoite_money);
        const KMMoney bonus = KMMoney::fromYuanText(order.use_wallet);
        // A positive bonus is shown. Otherwise, on the first pay detail only, the block slides up
        // over the empty bonus row; later answers never move it again.
        if (bonus > KMMoney()) {
            bonusLabel->setText(yuan(order.use_wallet));
        } else if (isFirstLoad) {
            // The first pay detail without a bonus moves the block over the bonus row, once.
            ui::Rect block = isUseBonesView->frame();
            block.origin = {0, block.y() - kBonusRowHeight};
            isUseBonesView->setFrame(block);
            isFirstLoad = false;
        }
        useBonus->setSelected(isSelectBonus);

        // Example: price 100, deposit 30, bonus 20, all toggles on. The due is 50, the note says
        // 30 is used, and wallet pay stays hidden. With a deposit of 90 the due is -10, so 0.00元
        // is shown, wallet pay appears and 80 is used.
        const KMMoney bonusUsed = isSelectBonus ? bonus : KMMoney();
        if (isSelectWallet) {
            const KMMoney due = price - deposit - bonusUsed;
            const bool covered = due <= KMMoney();
            needPay->setText(covered ? "0.00元" : due.yuanText() + "元");
            walletPay->hidden = !covered;
            if (!covered) {
                useWallet->setText(fmt::sprintf("(使用:%s元)", order.despoite_money.value_or("")));
            } else if (isSelectBonus) {
                // The deposit pays what the bonus leaves; a bonus above the price leaves nothing.
                useWallet->setText(fmt::sprintf("(使用:%s元)", std::max(price - bonus, KMMoney()).yuanText()));
            } else {
                // With the bonus off, a covering deposit pays the whole price, so the price text
                // is shown as used.
                useWallet->setText(fmt::sprintf("(使用:%s元)", order.price.value_or("")));
            }
        } else if (isSelectBonus) {
            // Wallet off, bonus on: a bonus at or above the price shows 0.00元.
            const KMMoney due = price - bonus;
            needPay->setText(due > KMMoney() ? due.yuanText() + "元" : "0.00元");
        } else {
            needPay->setText(yuan(order.price));
        }
        useWallet->hidden = !isSelectWallet;
        // Wallet pay needs the wallet toggle, whatever the amounts.
        if (!isSelectWallet) walletPay->hidden = true;
    }
    selectAgreement->setSelected(isSelectAgreement);
    // The agreement toggle gates all three pay buttons.
    showPayButtonsEnabled(isSelectAgreement);
}

// Disabled buttons stay visible but greyed and ignore taps.
void KMOnlinePayViewController::showPayButtonsEnabled(bool enabled) {
    for (const auto& button : {walletPay, alipay, weChatPay}) button->userInteractionEnabled = enabled;
    if (enabled) {
        walletPay->setBackgroundColor(kBalanceGreen);
        walletPay->setTitleColor(ui::Color::whiteColor());
        alipay->setBackgroundColor(KMKit::mainColor());
        weChatPay->setBackgroundColor(KMKit::mainColor());
    } else {
        walletPay->setBackgroundColor(kDisabledGrey);
        walletPay->setTitleColor(kBalanceGreen);
        alipay->setBackgroundColor(kDisabledGrey);
        weChatPay->setBackgroundColor(kDisabledGrey);
    }
}

// Fills the rows for an added service. No bonus is ever shown, and only the deposit is weighed
// against the price. Example: price 50, balance 80 gives 0.00元 due, wallet pay shown and 50 used.
// With a balance of 20, 30 is due and 20 is used.
void KMOnlinePayViewController::updateValueaddPayView() {
    if (!orderValueaddPayModel) return;
    const auto& model = *orderValueaddPayModel;
    OrderNumber->setText(model.ordernum.value_or(""));
    serviceItem->setText(model.value_adds_name.value_or(""));
    orderAmount->setText(yuan(model.value_adds_price));
    walletBalance->setText(yuan(model.cash_balance_total));
    bonusLabel->setText("0.00元");
    if (isSelectWallet) {
        selectWallet->setSelected(true);
        useWallet->hidden = false;
        const KMMoney due = KMMoney::fromYuanText(model.value_adds_price) - KMMoney::fromYuanText(model.cash_balance_total);
        const bool covered = due <= KMMoney();
        walletPay->hidden = !covered;
        needPay->setText(covered ? "0.00元" : due.yuanText() + "元");
        useWallet->setText(fmt::sprintf("(使用:%s元)", (covered ? model.value_adds_price : model.cash_balance_total).value_or("")));
    } else {
        selectWallet->setSelected(false);
        walletPay->hidden = true;
        useWallet->hidden = true;
        needPay->setText(yuan(model.value_adds_price));
    }
    // This only ever enables the buttons; it never greys them.
    if (isSelectAgreement) showPayButtonsEnabled(true);
}

// Which refresh runs depends on whether an added-service model is present, not on the mode.
void KMOnlinePayViewController::isSelectWalletAction() {
    isSelectWallet = !isSelectWallet;
    if (orderValueaddPayModel) {
        updateValueaddPayView();
    } else {
        updateView();
    }
}

void KMOnlinePayViewController::isSelectBonusAction() {
    // The bonus toggle has no effect in add mode, where the pay calls always send the bonus as
    // used.
    if (isAddMode()) return;
    isSelectBonus = !isSelectBonus;
    updateView();
}

void KMOnlinePayViewController::isSelectAgreementAction() {
    isSelectAgreement = !isSelectAgreement;
    updateView();
}

void KMOnlinePayViewController::checkAgreement() {
    // Without an agreement, the page opens with an empty link and title.
    const auto agreement = payOrder ? payOrder->buy_agrement : nullptr;
    KMBridgedWebViewController::pushUserPayAgreementViewController(
        shared_from_this(), agreement ? agreement->url.value_or("") : "", agreement ? agreement->desc.value_or("") : "");
}

// reloadRunning_ makes any check asked meanwhile wait for this answer (see checkPayState).
void KMOnlinePayViewController::requestOrderInfo() {
    showLoadingHUD();
    reloadRunning_ = true;
    const auto weak = KMKit::weakSelf(this);
    if (!isAddMode()) {
        KMBFRequest::orderPayDetailRequestWithResult(
            [weak](auto, const KMRequestError& error, std::shared_ptr<KMOrderAddModel> answer) {
                const auto self = weak.lock();
                if (!self) return;
                self->hiddenLoadingHUD();
                self->reloadRunning_ = false;
                // A failed normal-order reload shows the error, then leaves for the orders tab
                // after a delay.
                if (error.errorCode != 0) {
                    KMToast::showHUDWithText(error.errorMessage);
                    return self->leaveLater();
                }
                // An empty answer clears payOrder, so updateView blanks the amounts.
                self->payOrder = answer ? answer->pay_detail : nullptr;
                self->updateView();
                self->checkAfterReload();
            },
            orderNumber(orderid));
        return;
    }
    KMBFRequest::orderValueaddPayDetailRequestWithResult(
        [weak](auto, const KMRequestError& error, std::shared_ptr<KMProValueaddSelectDiscountModel> answer) {
            const auto self = weak.lock();
            if (!self) return;
            self->hiddenLoadingHUD();
            self->reloadRunning_ = false;
            if (error.errorCode != 0) {
                KMToast::showHUDWithText(error.errorMessage);
            } else if (!self->paid_) {
                self->orderValueaddPayModel = answer;
                self->loadPayCountdown();
                self->updateValueaddPayView();
            }
            // The screen stays after a failed reload here: a payment's result is still checked.
            self->checkAfterReload();
        },
        orderid, false);
}

void KMOnlinePayViewController::checkAfterReload() {
    // The flag is cleared before the check runs, so one reload triggers at most one check.
    if (std::exchange(checkAfterReload_, false)) checkPayState();
}

void KMOnlinePayViewController::leaveLater() {
    // The screen is leaving: a check waiting for its moment would show its outcome over the orders tab.
    base::DelayedCalls::cancel(this, kOnlinePayCheckCall);
    checkAfterReload_ = false;
    // After kLeaveDelay the screen goes to the orders tab. The weak capture means a screen that
    // has already closed skips this step.
    base::DelayedCalls::perform(this, kLeaveCall, kLeaveDelay, [weak = KMKit::weakSelf(this)] {
        if (const auto self = weak.lock()) self->viewWillPopback();
    });
}

void KMOnlinePayViewController::selectAlipay() { prepay(kAlipayPlatform); }

void KMOnlinePayViewController::selectWeChat() { prepay(kWeChatPlatform); }

void KMOnlinePayViewController::prepay(std::int64_t platform) {
    // After a confirmed payment, further taps do nothing.
    if (paid_) return;
    showLoadingHUD();
    // Added services always draw on the bonus wallet: its toggle has no say there.
    const bool useBonus = isAddMode() || isSelectBonus;
    KMBFRequest::onlinePayWithOrderRequestWithResult(
        [weak = KMKit::weakSelf(this), platform](auto, const KMRequestError& error, std::shared_ptr<KMOrderAddModel> answer) {
            const auto self = weak.lock();
            if (!self) return;
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // The answer must carry paySumInfo with a string "platform" and an "info". If the name
            // does not match the tapped button, no manager is made and nothing happens.
            if (self->paid_ || !answer || !answer->paySumInfo) return;
            const auto& sum = *answer->paySumInfo;
            const auto* named = sum.if_contains("platform");
            const auto* info = sum.if_contains("info");
            if (!named || !named->is_string() || !info) return;
            std::shared_ptr<KMPayManager> manager;
            if (platform == kAlipayPlatform && named->get_string() == "ali") {
                manager = KMPayManager::initWithAlipayInfo(*info);
            } else if (platform == kWeChatPlatform && named->get_string() == "wx") {
                // Without WeChat installed, an alert is shown and no payment starts.
                if (!sdk::WeChat::shared().isWXAppInstalled()) {
                    ui::AlertController::create("提示", "您的微信版本过低或未安装，无法支付！", {}, "确定")->show();
                    return;
                }
                manager = KMPayManager::initWithWXInfo(*info);
            }
            if (!manager) return;
            // The previous manager is detached before the new one takes over, so only the latest
            // payment reports back.
            self->dropPayManager();
            manager->delegate = self;
            self->payManager = manager;
        },
        orderNumber(orderid), platform, isSelectWallet, useBonus);
}

void KMOnlinePayViewController::selectWalletPay() {
    if (paid_) return;
    showLoadingHUD();
    // A successful deposit payment goes straight to the result page, with no server check.
    KMBFRequest::onlinePayUseDespoitMoneyWithOrderRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, std::shared_ptr<KMOrderDetailModel> answer) {
            const auto self = weak.lock();
            if (!self) return;
            self->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            if (self->paid_) return;
            self->paid_ = true;
            self->dropPayManager();
            self->orderDetail = answer;
            self->gotoKMPayOrderViewController();
        },
        orderNumber(orderid), isAddMode() || isSelectBonus);
}

void KMOnlinePayViewController::dropPayManager() {
    if (payManager) payManager->delegate.reset();
    payManager.reset();
}

// The reported outcome is not used; the server is asked instead after kCheckDelay. A pending check
// is cancelled first, so only one stays queued.
void KMOnlinePayViewController::onPayResult(bool) {
    if (paid_) return;
    dropPayManager();
    if (timeoutAlertView) timeoutAlertView->hide();
    stopTimer();
    base::DelayedCalls::cancel(this, kOnlinePayCheckCall);
    base::DelayedCalls::perform(this, kOnlinePayCheckCall, kCheckDelay, [weak = KMKit::weakSelf(this)] {
        const auto self = weak.lock();
        if (!self) return;
        // A check still running asked before the payment ended: this one follows its answer.
        if (self->checkRunning_) {
            self->checkAfterRunning_ = true;
        } else {
            self->checkPayState();
        }
    });
}

void KMOnlinePayViewController::checkPayState() {
    // The check is skipped once paid, and also while another check is in flight.
    if (paid_ || checkRunning_) return;
    // A direct call replaces any check still waiting on its delay.
    base::DelayedCalls::cancel(this, kOnlinePayCheckCall);
    // Amounts being reloaded: the check follows their answer, so the two never share the
    // loading indicator and a restarted count-down is stopped again by the check.
    if (reloadRunning_) {
        checkAfterReload_ = true;
        return;
    }
    if (timeoutAlertView) timeoutAlertView->hide();
    stopTimer();
    showLoadingHUD();
    checkRunning_ = true;
    // An added-service id is sent only in add mode, and only once its model exists.
    const std::optional<std::string> valueAddsId =
        isAddMode() && orderValueaddPayModel ? orderValueaddPayModel->value_adds_id : std::nullopt;
    // The answer keeps the screen until it has run.
    KMBFRequest::orderIsPayedRequestWithResult(
        [self = std::static_pointer_cast<KMOnlinePayViewController>(shared_from_this())](
            auto, const KMRequestError& error, const KMResponseData& data) {
            const auto* answer = data.answer();
            // A missing answer becomes an empty object, which reads as state 0 and does nothing.
            self->handleCheckAnswer(error, answer ? *answer : boost::json::object());
        },
        orderid, valueAddsId);
}

void KMOnlinePayViewController::handleCheckAnswer(const KMRequestError& error, const boost::json::object& answer) {
    // checkRunning_ is cleared first so the re-check at the end can start.
    checkRunning_ = false;
    const bool checkAgain = std::exchange(checkAfterRunning_, false);
    hiddenLoadingHUD();
    if (error.errorCode != 0) {
        KMToast::showHUDWithText(error.errorMessage);
        // Returning here also skips the re-check, so a check asked during this one is dropped.
        return leaveLater();   // no further check: the orders tab shows what became of the payment
    }
    const auto* desc = answer.if_contains("desc");
    const std::optional<std::string> text =
        desc && desc->is_string() ? std::optional<std::string>(std::string(desc->get_string())) : std::nullopt;
    const auto* result = answer.if_contains("result");
    // The result may come as any JSON number kind or as a string. Unsigned values above 100 and
    // doubles outside 0 to 100 count as 0, doubles are truncated (1.9 becomes 1) and "2" becomes
    // 2. Unknown states do nothing.
    std::int64_t state = 0;
    if (result) {
        if (const auto* number = result->if_int64()) state = *number;
        if (const auto* number = result->if_uint64()) state = static_cast<std::int64_t>(*number > 100 ? 0 : *number);
        if (const auto* number = result->if_double()) state = *number >= 0 && *number < 100 ? static_cast<std::int64_t>(*number) : 0;
        if (const auto* word = result->if_string()) state = base::text::integerValue(*word);
    }
    switch (state) {
    // Paid: the toast shows, and after kLeaveDelay the result page is pushed.
    case 1:
        paid_ = true;
        dropPayManager();
        KMToast::showHUDWithText(text);
        base::DelayedCalls::perform(this, kSuccessCall, kLeaveDelay, [weak = KMKit::weakSelf(this)] {
            if (const auto self = weak.lock()) self->gotoKMPayOrderViewController();
        });
        break;
    // Timed out: the alert's only button leads to the orders tab.
    case 2:
        KMToast::showHUDWithText(text);
        showTimeoutAlert();
        break;
    // If a re-check is owed, it runs below, sees reloadRunning_ and is deferred to the reload's
    // answer through checkAfterReload_.
    case 3:
        requestOrderInfo();   // a check still owed to a payment result waits for its answer
        break;
    default:
        break;
    }
    if (checkAgain && !paid_) checkPayState();
}

// Without a navigation controller nothing happens, and the countdown keeps running.
void KMOnlinePayViewController::gotoKMPayOrderViewController() {
    const auto navigation = navigationController();
    if (!navigation) return;
    stopTimer();
    if (!isAddMode()) {
        auto page = KMPayOrderViewController::create();
        // A deposit payment leaves orderDetail set; an online payment passes payOrder and the
        // screen's own orderType.
        if (orderDetail) {
            page->orderDetail = orderDetail;
            page->orderType = orderDetail->orderType;
        } else {
            page->orderPayDtail = payOrder;
            page->orderType = orderType;
        }
        navigation->pushViewController(page, true);
        return;
    }
    auto page = KMPayOrderAdditionalViewController::create();
    page->valueaddModel = orderValueaddPayModel;
    navigation->pushViewController(page, true);
}

void KMOnlinePayViewController::loadPayCountdown() {
    stopTimer();
    // With no model the count is 0, so the first tick shows the timeout alert.
    countTime = orderValueaddPayModel ? orderValueaddPayModel->remain_seconds : 0;
    payCountdownLabel->setText(fmt::sprintf("支付剩余时间 %s", getTime(countTime)));
    // The timer keeps the screen until it is stopped.
    timer = base::Timer::scheduled(1, true, [self = std::static_pointer_cast<KMOnlinePayViewController>(shared_from_this())](
                                                base::Timer&) { self->timeTick(); });
}

void KMOnlinePayViewController::timeTick() {
    // With countTime 2 the ticks show 0:01 and then 0:00, and the third tick stops the timer and
    // shows the alert.
    if (countTime > 0) {
        --countTime;
    } else {
        stopTimer();
        showTimeoutAlert();
    }
    payCountdownLabel->setText(fmt::sprintf("支付剩余时间 %s", getTime(countTime)));
}

void KMOnlinePayViewController::showTimeoutAlert() {
    // This screen is the alert's delegate; index 0 is its only button, which leads to
    // viewWillPopback.
    timeoutAlertView = KMAlertView::create("提示", kOnlinePayTimeoutMessage, std::weak_ptr<KMAlertViewDelegate>(KMKit::weakSelf(this)),
                                    {"我知道了"});
    timeoutAlertView->show();
}

void KMOnlinePayViewController::stopTimer() {
    if (timer) timer->invalidate();
    timer.reset();
}

// For example, 125 gives "2:05", 600 gives "10:00" and 61 gives "1:01". Negative values show
// "0:00".
std::string KMOnlinePayViewController::getTime(std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int32_t minutes = seconds / 60;
    const std::int32_t rest = seconds % 60;
    return rest > 9 ? fmt::sprintf("%d:%d", minutes, rest) : fmt::sprintf("%d:0%d", minutes, rest);
}

void KMOnlinePayViewController::alertView(KMAlertView&, long clickedButtonAtIndex) {
    if (clickedButtonAtIndex == 0) viewWillPopback();
}

// The countdown stops before switching to the orders tab.
void KMOnlinePayViewController::viewWillPopback() {
    stopTimer();
    KMHomeViewController::goOrderViewController();
}

// Stopping the timer here also releases its strong capture. The countdown does not resume if the
// screen reappears.
void KMOnlinePayViewController::viewWillDisappear(bool animated) {
    KMBaseViewController::viewWillDisappear(animated);
    stopTimer();
}
