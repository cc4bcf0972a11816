/*
 * Runs the number change for a user who is logged in: the old number, the new number and an SMS
 * code sent to the new number. While the screen is visible it observes text changes, and each edit
 * re-checks both buttons: send-code needs both numbers filled and no code awaited, while submit
 * needs all three fields filled. Asking for a code checks the new number and sends the request. A
 * sent code starts a count-down of the answer's ttl, during which the send-code button stays
 * disabled; when the count-down ends or the request fails, the button can be used again.
 * Submitting checks the three fields, sends the change and pops the screen on success.
 */
#include "account/KMChangeUserPhoneViewController.h"

#include <cmath>
#include <fmt/printf.h>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAccountRules.h"
#include "account/KMAccountScreens.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kGrey = "#9B9B9BFF";
// The code request of a number change.
constexpr std::int64_t kChangeCodeType = 1;

constexpr const char* kBadNewNumber = "新手机号码输入不正确，请重新输入";

}  // namespace

std::shared_ptr<KMChangeUserPhoneViewController> KMChangeUserPhoneViewController::create() {
    return ui::make<KMChangeUserPhoneViewController>();
}

KMChangeUserPhoneViewController::~KMChangeUserPhoneViewController() {
    // Removes every registration of this screen, which also covers a screen destroyed without
    // passing through viewDidDisappear.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void KMChangeUserPhoneViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    loadBaseView();
}

void KMChangeUserPhoneViewController::loadBaseView() {
    const auto root = view();
    const double width = std::floor(root->bounds().width());
    const ui::Color grey = KMKit::colorWithHexString(kGrey);

    // Touches beside the controls end editing.
    auto background = ui::make<ui::Control>(root->bounds());
    background->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    background->addTarget(ui::ControlEvent::TouchDown, KMKit::weakCallback(this, [](KMChangeUserPhoneViewController& self) {
                              self.view()->endEditing(true);
                          }));
    // Added before the other controls so it lies under them, and only touches that miss every
    // control reach it.
    root->addSubview(background);

    phone = ui::make<KMPhoneNumberView>(ui::Rect{0, 0, width, 50});
    phone->phoneName->setText("原手机号");
    phone->phoneNumber->placeholder = "请输入手机号";
    root->addSubview(phone);
    changedPhone = ui::make<KMPhoneNumberView>(ui::Rect{0, 50, width, 50});
    changedPhone->phoneName->setText("新手机号");
    changedPhone->phoneNumber->placeholder = "请输入未在洁途注册的手机号";
    root->addSubview(changedPhone);

    auto codeName = ui::make<ui::Label>(ui::Rect{15, 100, 75, 50});
    codeName->setText("验证码");
    codeName->font = KMKit::normalFontWithSize(15);
    root->addSubview(codeName);
    codeTextField = ui::make<ui::TextField>(ui::Rect{90, 100, width - 195, 50});
    codeTextField->font = KMKit::normalFontWithSize(15);
    codeTextField->placeholder = "新手机短信验证码";
    codeTextField->keyboardType = ui::KeyboardType::PhonePad;
    if (VersionCompare::isAboveVersion("7.0.0")) codeTextField->tintColor = grey;
    root->addSubview(codeTextField);

    // One handler serves both buttons, and buttonClick tells them apart by tag.
    const auto click = KMKit::weakCallback(
        this, std::function<void(KMChangeUserPhoneViewController&, ui::Control&)>(
                  [](KMChangeUserPhoneViewController& self, ui::Control& sender) { self.buttonClick(sender); }));
    sendCode = ui::make<ui::Button>(ui::Rect{width - 90, 110, 80, 30});
    sendCode->setTitleFont(KMKit::normalFontWithSize(15));
    sendCode->setTitle("发送验证码");
    sendCode->tag = kSendCodeTag;
    KMUIIKit::addGreenBgEffect(*sendCode);
    // Both buttons start disabled and are enabled only by checkTextfields as the user types.
    sendCode->setEnabled(false);
    sendCode->addTarget(ui::ControlEvent::TouchUpInside, click);
    root->addSubview(sendCode);

    auto line = ui::make<ui::View>(ui::Rect{0, 149.5, width, 0.5});
    line->setBackgroundColor(grey);
    root->addSubview(line);

    sendButton = ui::make<ui::Button>(ui::Rect{15, 180, width - 30, 45});
    sendButton->setTitle("提交");
    sendButton->tag = kSendButtonTag;
    KMUIIKit::addGreenBgEffect(*sendButton);
    sendButton->setEnabled(false);
    sendButton->addTarget(ui::ControlEvent::TouchUpInside, click);
    root->addSubview(sendButton);

    auto note = ui::make<ui::Label>(ui::Rect{0, 235, width, 30});
    note->font = KMKit::normalFontWithSize(14);
    note->textColor = grey;
    note->textAlignment = ui::TextAlignment::Center;
    note->setText("*提交成功后登录账号需使用新的手机号");
    root->addSubview(note);
}

void KMChangeUserPhoneViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    auto& center = base::NotificationCenter::defaultCenter();
    // Removing first keeps repeated appearances from registering the observer twice.
    center.removeObserver(this, ui::kTextFieldTextDidChangeNotification);
    center.addObserver(this, ui::kTextFieldTextDidChangeNotification,
                       KMKit::weakCallback(this, [](KMChangeUserPhoneViewController& self, const base::Notification&) {
                           self.checkTextfields();
                       }));
}

void KMChangeUserPhoneViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    // The old-number field takes focus only when it is empty, so coming back to a filled form does
    // not raise the keyboard.
    if (phone->phoneNumber->text().empty()) phone->phoneNumber->becomeFirstResponder();
}

void KMChangeUserPhoneViewController::viewDidDisappear(bool animated) {
    KMBaseViewController::viewDidDisappear(animated);
    base::NotificationCenter::defaultCenter().removeObserver(this, ui::kTextFieldTextDidChangeNotification);
}

void KMChangeUserPhoneViewController::showVerfycodeButtonStatus() {
    // isWaitingVerfyCode keeps the button disabled from the request until the count-down ends or
    // the request fails, even while both numbers are filled.
    sendCode->setEnabled(!changedPhone->phoneNumber->text().empty() && !phone->phoneNumber->text().empty() &&
                         !isWaitingVerfyCode);
}

void KMChangeUserPhoneViewController::checkTextfields() {
    showVerfycodeButtonStatus();
    sendButton->setEnabled(!phone->phoneNumber->text().empty() && !changedPhone->phoneNumber->text().empty() &&
                           !codeTextField->text().empty());
}

void KMChangeUserPhoneViewController::buttonClick(ui::Control& sender) {
    if (sender.tag == kSendCodeTag) getVerifyCode();
    if (sender.tag == kSendButtonTag) submit();
}

void KMChangeUserPhoneViewController::getVerifyCode() {
    // The button is disabled and the wait flag is set before the check, so a second tap cannot
    // send again while the request runs; after a rejected number the button comes back with the
    // next edit, through checkTextfields.
    sendCode->setEnabled(false);
    isWaitingVerfyCode = true;
    const std::string newMobile = changedPhone->phoneNumber->text();
    if (!KMAccountRules::isAcceptedMobile(newMobile)) {
        KMToast::showHUDWithText(kBadNewNumber);
        isWaitingVerfyCode = false;
        return;
    }
    showLoadingHUD();
    // The answer holds the screen until it has run.
    auto self = std::static_pointer_cast<KMChangeUserPhoneViewController>(shared_from_this());
    KMBFRequest::vCodeRequestWithResult(
        [self](auto, const KMRequestError& error, std::shared_ptr<KMVcodeLoginModel> answer) {
            self->hiddenLoadingHUD();
            // A screen that has left its stack in the meantime shows nothing further.
            if (!KMAccountScreens::isInItsStack(*self)) return;
            if (KMAccountRules::codeWasSent(error)) {
                // A sent code with no answer model falls back to a new empty model, whose ttl then
                // starts the count-down.
                self->vCodeModel = answer ? answer : std::make_shared<KMVcodeLoginModel>();
                self->showCountdown(self->vCodeModel->ttl);
                self->codeTextField->becomeFirstResponder();
                return;
            }
            KMToast::showHUDWithText(KMAccountRules::failureText(error));
            self->isWaitingVerfyCode = false;
            // showReady stops any count-down and re-evaluates the send-code button now that the
            // wait flag is cleared.
            self->showReady();
        },
        newMobile, kChangeCodeType, phone->phoneNumber->text());
}

void KMChangeUserPhoneViewController::showCountdown(std::int64_t seconds) {
    // Runs while isWaitingVerfyCode is still set, so the send-code button stays disabled for the
    // whole count-down.
    showVerfycodeButtonStatus();
    // The running count-down keeps the screen alive until it ends.
    auto self = std::static_pointer_cast<KMChangeUserPhoneViewController>(shared_from_this());
    countdown_.start(seconds, [self] { self->countdownTick(); });
}

void KMChangeUserPhoneViewController::countdownTick() {
    // A screen that has left its stack shows nothing more.
    if (!KMAccountScreens::isInItsStack(*this)) return countdown_.stop();
    const std::int64_t remaining = countdown_.remainingSeconds();
    if (remaining > 0) {
        // Each tick shows the seconds left in the title: 42 remaining shows "42秒后重发".
        sendCode->setTitle(fmt::sprintf("%ld秒后重发", static_cast<long>(remaining)));
        return;
    }
    // At zero the wait ends, the title becomes the resend text, and showReady re-enables the
    // button if both numbers are still filled.
    isWaitingVerfyCode = false;
    sendCode->setTitle("重发验证码");
    showReady();
}

void KMChangeUserPhoneViewController::showReady() {
    countdown_.stop();
    showVerfycodeButtonStatus();
}

void KMChangeUserPhoneViewController::submit() {
    const std::string oldMobile = phone->phoneNumber->text();
    const std::string newMobile = changedPhone->phoneNumber->text();
    const std::string code = codeTextField->text();
    // Checks run in field order and stop at the first failure, each with its own toast.
    if (!KMAccountRules::isAcceptedMobile(oldMobile)) return KMToast::showHUDWithText("原手机号码输入不正确，请重新输入");
    if (!KMAccountRules::isAcceptedMobile(newMobile)) return KMToast::showHUDWithText(kBadNewNumber);
    // The code is only checked for being non-empty here.
    if (code.empty()) return KMToast::showHUDWithText("验证码错误");
    showLoadingHUD();
    // The answer holds the screen weakly: when the screen is gone only the toast shows.
    KMBFRequest::changeUserMobileRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, auto) {
            const auto self = weak.lock();
            // Only hiding the HUD needs the screen, so the result toast still shows after the
            // screen is gone.
            if (self) self->hiddenLoadingHUD();
            KMToast::showHUDWithText(error.errorCode != 0 ? KMAccountRules::failureText(error) : "手机号修改成功");
            if (error.errorCode != 0 || !self || !KMAccountScreens::isInItsStack(*self)) return;
            const auto navigation = self->navigationController();
            // The screen pops only when it is still on top, so a screen pushed over it in the
            // meantime is not removed.
            if (navigation->topViewController() == self) navigation->popViewController(true);
        },
        oldMobile, newMobile, code);
}
