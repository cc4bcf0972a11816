#include "account/KMLoginViewController.h"

#include <fmt/format.h>

#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAccountRules.h"
#include "account/KMChangePhoneNotLoginViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

// Rows of the not-received sheet, and the button of the voice-call confirmation that asks for the call.
constexpr long kPhoneRow = 1;
// Any other index the sheet reports does nothing in alertSheet.
constexpr long kSmsRow = 2;
// Index 1 is the second of the two titles that showVoiceCallConfirmation passes.
constexpr long kConfirmButton = 1;

}  // namespace

std::shared_ptr<KMLoginViewController> KMLoginViewController::create() { return ui::make<KMLoginViewController>(); }

KMLoginViewController::~KMLoginViewController() {
    // The repeating retry timer holds the screen, so it must stop before destruction can run;
    // stopping it again here does nothing when no series is running.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    stopUnReceiveLogin();
}

void KMLoginViewController::goLoginViewController() {
    // Without a key window nothing is shown.
    const auto window = ui::Window::keyWindow();
    if (!window) return;
    auto screen = create();
    const auto root = window->rootViewController();
    if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
        const auto& stack = navigation->viewControllers();
        // Presents from the top of the navigation stack, or from the navigation controller itself
        // when the stack is empty.
        const std::shared_ptr<ui::ViewController> last = stack.empty() ? navigation : stack.back();
        last->presentViewController(screen, true);
    } else {
        // Without a navigation controller as root, the log-in screen replaces the root outright.
        window->setRootViewController(screen);
    }
}

void KMLoginViewController::outLoginViewController() {
    // Cancel, a successful log-in and a successful retry all end here, and closed_ makes every
    // call after the first do nothing, so the notification is posted once.
    if (closed_) return;
    closed_ = true;
    countdown_.stop();
    stopUnReceiveLogin();
    hiddenHUD();
    // A screen it presents (the form of the phone change) closes with it.
    if (presentedViewController()) dismissViewController(false);
    // As the window's root there is nothing beneath it to return to: it stays, and the
    // receivers of the notification decide what the window shows next.
    if (presentingViewController()) dismissViewController(true);
    // Posted on a successful log-in and on a cancel alike; receivers tell the two apart from the
    // profile's isLogin.
    base::NotificationCenter::defaultCenter().post(kUserIsLoginNotification);
}

// ---- Set-up and appearance ----

void KMLoginViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    buildInterface();
    const auto bar = navigationBar.lock();
    const auto cancel = cancelLoginButton.lock();
    // Only the newer path tints the bar and keeps the coloured strip; the other path hides the
    // strip and moves the promise label up to (12, 54).
    if (VersionCompare::isAboveVersion("7.0.0")) {
        bar->tintColor = ui::Color::rgba(45 / 255.0, 190 / 255.0, 239 / 255.0, 1);
        bar->backgroundImage = ui::Image::named("common_status_bar_100");
        cancel->tintColor = ui::Color::whiteColor();
    } else {
        bar->backgroundImage = ui::Image::named("common_status_bar_100_ios6");
        stateBarColorView.lock()->hidden = true;
        const auto promise = promiseLabel.lock();
        const ui::Rect frame = promise->frame();
        promise->setFrame({12, 54, frame.width(), frame.height()});
    }
    bar->showItemOf(shared_from_this());

    // Sets the initial enabled state and alpha of both buttons before any text change arrives.
    checkTextfields();
    KMUIIKit::addGreenBgEffect(*verifyCodeButton.lock());
    KMUIIKit::addGreenBgEffect(*loginButton.lock());
    KMUIIKit::addGreenBgEffect(*unReceiverButton.lock());

    const auto link = changeMobileLabel.lock();
    ui::AttributedString linkText("手机账号修改");
    linkText.addAttributes({.color = KMKit::greenTextColor(), .underline = ui::UnderlineStyle::Single}, 0,
                           linkText.length());
    link->setAttributedText(linkText);
    link->userInteractionEnabled = true;
    ui::addGestureRecognizer(*link, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                        this, [](KMLoginViewController& self) { self.changeMobileLabelTap(); })));
}

void KMLoginViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& center = base::NotificationCenter::defaultCenter();
    // Removing first keeps repeated appearances from registering the text-change handler twice.
    center.removeObserver(this, ui::kTextFieldTextDidChangeNotification);
    center.addObserver(this, ui::kTextFieldTextDidChangeNotification,
                       KMKit::weakCallback(this, [](KMLoginViewController& self, const base::Notification&) {
                           self.checkTextfields();
                       }));
}

void KMLoginViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Focuses the phone field only when it is empty, so a returning user keeps the cursor they
    // had.
    if (const auto phone = phoneNumberField.lock(); phone && phone->text().empty()) phone->becomeFirstResponder();
}

void KMLoginViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Removes every observer of this screen, so text changes no longer update the buttons until
    // viewWillAppear registers the handler again.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Enabling rules ----

std::string KMLoginViewController::textOf(const std::weak_ptr<ui::TextField>& field) const {
    const auto strong = field.lock();
    // A field that no longer exists counts as empty text.
    return strong ? strong->text() : std::string();
}

void KMLoginViewController::checkTextfields() {
    showVerfycodeButtonStatus();
    const auto login = loginButton.lock();
    if (!login) return;
    // Only non-empty text is checked here; the number's format is checked by checkLoginInput when
    // the button is tapped.
    const bool enabled = !textOf(phoneNumberField).empty() && !textOf(verifyCodeField).empty();
    login->setEnabled(enabled);
    login->setAlpha(enabled ? 1.0 : 0.5);
}

void KMLoginViewController::showVerfycodeButtonStatus() {
    const auto button = verifyCodeButton.lock();
    if (!button) return;
    const bool enabled = !textOf(phoneNumberField).empty() && !isWaitingVerfyCode;
    button->setEnabled(enabled);
    // The alpha goes on the holder, so the spinner and the count-down label dim together with the
    // button.
    if (const auto holder = button->superview()) holder->setAlpha(enabled ? 1.0 : 0.5);
}

// ---- The code and its count-down ----

void KMLoginViewController::onGetVerifyCode() {
    const std::string mobile = textOf(phoneNumberField);
    // An unaccepted number shows a toast and sends no request; the waiting flag stays clear.
    if (!KMAccountRules::isAcceptedMobile(mobile)) return KMToast::showHUDWithText("手机号码错误");
    isWaitingVerfyCode = true;
    showLoading();
    createHUD();
    // The answer holds the screen until it has run.
    auto self = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    KMBFRequest::vCodeRequestWithResult(
        [self](auto, const KMRequestError& error, std::shared_ptr<KMVcodeLoginModel> answer) {
            self->hiddenHUD();
            if (self->closed_) return;   // a closed screen starts no count-down
            if (KMAccountRules::codeWasSent(error)) {
                // An answer without a model still starts a count-down, using the ttl of a newly
                // created model.
                self->vCodeModel = answer ? answer : std::make_shared<KMVcodeLoginModel>();
                self->showCountdown(self->vCodeModel->ttl);
                if (const auto code = self->verifyCodeField.lock()) code->becomeFirstResponder();
                return;
            }
            // On failure the flag is cleared and showReady enables the button again when the phone
            // field has text.
            KMToast::showHUDWithText(KMAccountRules::failureText(error));
            self->isWaitingVerfyCode = false;
            self->showReady();
        },
        mobile, 0, std::nullopt);
}

void KMLoginViewController::showLoading() {
    if (const auto button = verifyCodeButton.lock()) button->setEnabled(false);
    if (const auto spinner = loadingView.lock()) {
        spinner->hidden = false;
        spinner->startAnimating();
    }
    if (const auto label = countDownLabel.lock()) label->hidden = true;
}

void KMLoginViewController::showReady() {
    countdown_.stop();
    if (const auto spinner = loadingView.lock()) {
        spinner->stopAnimating();
        spinner->hidden = true;
    }
    if (const auto label = countDownLabel.lock()) label->hidden = true;
    showVerfycodeButtonStatus();
}

void KMLoginViewController::showCountdown(std::int64_t seconds) {
    // Restarts the tick count for each new code, so the not-received button appears the same
    // number of ticks after every send.
    unReceiveGetCodeCount = 0;
    checkTextfields();
    if (const auto spinner = loadingView.lock()) {
        spinner->stopAnimating();
        spinner->hidden = true;
    }
    if (const auto label = countDownLabel.lock()) label->hidden = false;
    // The running count-down keeps the screen alive until it stops; closing stops it.
    auto self = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    countdown_.start(seconds, [self] { self->countdownTick(); });
}

void KMLoginViewController::countdownTick() {
    const std::int64_t remaining = countdown_.remainingSeconds();
    // A negative remainder ends the wait; with zero remaining the label still shows "(0)" for that
    // tick.
    if (remaining < 0) {
        isWaitingVerfyCode = false;
        showReady();
        return;
    }
    if (const auto label = countDownLabel.lock()) label->setText(fmt::format("({})", remaining));
    ++unReceiveGetCodeCount;
    const auto unReceiver = unReceiverButton.lock();
    // Once it is shown, the button stays visible until the screen is rebuilt.
    if (unReceiver && unReceiver->hidden && unReceiveGetCodeCount >= kUnReceiverTicks) unReceiver->hidden = false;
}

// ---- Logging in ----

void KMLoginViewController::onLogin() { startLogin(textOf(phoneNumberField), textOf(verifyCodeField)); }

bool KMLoginViewController::checkLoginInput(const std::string& mobile, const std::string& verifyCode) {
    if (!KMAccountRules::isAcceptedMobile(mobile)) {
        KMToast::showHUDWithText("手机号码错误");
        return false;
    }
    if (verifyCode.empty()) {
        KMToast::showHUDWithText("验证码错误");
        return false;
    }
    return true;
}

void KMLoginViewController::startLogin(const std::string& mobile, const std::string& verifyCode) {
    // Invalid input shows a toast and leaves the HUD unchanged, because the HUD is created only
    // after the request is sent.
    if (!checkLoginInput(mobile, verifyCode)) return;
    auto self = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    KMBFRequest::loginRequestWithResult(
        [self](auto, const KMRequestError& error, auto) {
            // A user who closed the screen stays logged out, whatever arrives later.
            if (self->closed_) return;
            // Error code 0 means success; any other code shows the failure text and hides the HUD.
            if (error.errorCode != 0) {
                KMToast::showHUDWithText(KMAccountRules::failureText(error));
                self->hiddenHUD();
                return;
            }
            self->loginSucceeded();
        },
        mobile, verifyCode);
    createHUD();
}

void KMLoginViewController::relogin(const std::string& mobile, const std::string& verifyCode) {
    if (!checkLoginInput(mobile, verifyCode)) return;
    auto self = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    KMBFRequest::loginRequestWithResult(
        [self](auto, const KMRequestError& error, auto) {
            // Refusals are expected while the text message is on its way: no toast.
            if (self->closed_ || error.errorCode != 0) return;
            self->loginSucceeded();
        },
        mobile, verifyCode);
}

void KMLoginViewController::loginSucceeded() {
    // Stops any retry series first, so no further relogin request follows a success.
    stopUnReceiveLogin();
    hiddenHUD();
    const auto profile = KMUserProfileModel::sharedModel();
    profile->isLogin = true;
    profile->commit();
    outLoginViewController();
}

void KMLoginViewController::cancelLogin() { outLoginViewController(); }

// ---- Busy indicator ----

void KMLoginViewController::createHUD() {
    // An existing indicator is shown again rather than a second one being added.
    if (const auto shown = hud.lock()) {
        if (!shown->isShown()) shown->show(true);
        return;
    }
    const double height = view()->bounds().height();
    // With a 568-point-high view the indicator sits at y = 568 / 2 - 52 = 232; 40 + 240 + 40
    // centres it on a 320-point width.
    auto indicator = ui::ProgressIndicator::create({40, height / 2 - 52, 240, 44});
    indicator->animationType = ui::ProgressIndicatorAnimation::Zoom;
    indicator->removeFromSuperViewOnHide = true;
    view()->addSubview(indicator);
    indicator->show(true);
    hud = indicator;
}

void KMLoginViewController::hiddenHUD() {
    if (const auto shown = hud.lock()) shown->hide(true);
    // Dropping the reference makes the next createHUD build a new indicator, since the hidden one
    // removes itself from its superview.
    hud.reset();
}

// ---- Not received: voice call or text message ----

void KMLoginViewController::unReceiverAction() {
    view()->endEditing(true);
    // The choice between call and message is offered only when the last sent answer carried a
    // non-empty long code; otherwise the voice-call confirmation opens directly.
    if (vCodeModel && vCodeModel->long_code && !vCodeModel->long_code->empty()) {
        auto sheet = KMAlertSheetView::create(std::static_pointer_cast<KMLoginViewController>(shared_from_this()));
        sheet->addButtonWithText("通过电话获取验证码");
        sheet->addButtonWithText("通过短信获取验证码");
        sheet->showInView(view());
        return;
    }
    showVoiceCallConfirmation();
}

void KMLoginViewController::alertSheet(KMAlertSheetView&, long clickedButtonAtIndex) {
    if (clickedButtonAtIndex == kPhoneRow) showVoiceCallConfirmation();
    if (clickedButtonAtIndex == kSmsRow) showMessageView();
}

void KMLoginViewController::showVoiceCallConfirmation() {
    KMAlertView::create("获取语音验证码", "验证码将以电话形式通知您，请注意接听",
                        std::static_pointer_cast<KMLoginViewController>(shared_from_this()), {"取消", "确定"})
        ->show();
}

void KMLoginViewController::alertView(KMAlertView&, long clickedButtonAtIndex) {
    // Any other button closes the alert without a request.
    if (clickedButtonAtIndex != kConfirmButton) return;
    createHUD();
    auto self = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    KMBFRequest::vCodeRequestWithResult(
        [self](auto, const KMRequestError& error, const auto&) {
            self->hiddenHUD();
            if (self->closed_) return;
            // On success the answer's message itself is shown as the toast, the code field gets
            // focus and the code button is made ready again.
            if (error.errorCode != 0) return KMToast::showHUDWithText(KMAccountRules::failureText(error));
            KMToast::showHUDWithText(error.errorMessage);
            if (const auto code = self->verifyCodeField.lock()) code->becomeFirstResponder();
            self->isWaitingVerfyCode = false;
            self->showReady();
        },
        textOf(phoneNumberField), vCodeModel ? vCodeModel->excode : 0);
}

void KMLoginViewController::showMessageView() {
    if (!device::SmsComposer::canSendText()) return KMToast::showHUDWithText("您手机不支持发送短信！");
    const std::string recipient = vCodeModel ? vCodeModel->sms_num.value_or("") : "";
    // The composer needs its one recipient; an answer without it is a failed answer.
    if (recipient.empty()) return KMToast::showHUDWithText(KMAccountRules::kNetworkFailedText);
    auto composer = device::SmsComposer::create();
    composer->recipients = {recipient};
    composer->body = vCodeModel->sms_content.value_or("");
    composer->messageComposeDelegate = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    presentViewController(composer, true);
}

void KMLoginViewController::messageComposeViewController(device::SmsComposer& composer,
                                                         device::MessageComposeResult result) {
    composer.dismissViewController(true);
    // A cancelled or failed message, or a closed screen, starts no retries.
    if (result != device::MessageComposeResult::Sent || closed_) return;
    createHUD();
    unReceiveLoginCount = 0;
    // Puts the long code into the field, and checkTextfields then enables the log-in button.
    if (const auto code = verifyCodeField.lock()) code->setText(vCodeModel->long_code.value_or(""));
    checkTextfields();
    // Stops any earlier series before replacing the timer, so only one series runs at a time.
    stopUnReceiveLogin();
    // The series keeps the screen alive until it stops; closing stops it.
    auto self = std::static_pointer_cast<KMLoginViewController>(shared_from_this());
    countunReceiveTimer_ =
        base::Timer::scheduled(kAutoLoginInterval, true, [self](base::Timer&) { self->unreceiverStartLogin(); });
}

void KMLoginViewController::unreceiverStartLogin() {
    // The count is taken before the increment: with kAutoLoginAttempts at 3 the attempts are 0, 1
    // and 2, and attempt 2 stops the timer, so exactly 3 requests are sent.
    const int attempt = unReceiveLoginCount++;
    if (attempt >= kAutoLoginAttempts - 1) {
        stopUnReceiveLogin();
        unReceiveLoginCount = 0;
        hiddenHUD();
    }
    // The last attempt still sends its request after the timer has stopped; its success closes the
    // screen as usual.
    relogin(textOf(phoneNumberField), vCodeModel ? vCodeModel->long_code.value_or("") : "");
}

void KMLoginViewController::stopUnReceiveLogin() {
    // Also called when no series is running, as from the destructor and outLoginViewController.
    if (!countunReceiveTimer_) return;
    countunReceiveTimer_->invalidate();
    countunReceiveTimer_.reset();
}

// ---- Keyboard ----

void KMLoginViewController::textFieldDidBeginEditing(ui::TextField&) {
    const auto content = contentView.lock();
    const auto login = loginButton.lock();
    if (!content || !login) return;
    const ui::Rect button = login->frame();
    // gap is the room between the bottom of the log-in button and the bottom of the form,
    // truncated to whole points.
    const auto gap = static_cast<long>(content->frame().height() - (button.y() + button.height()));
    // The form moves up only by the shortfall: a gap 50 points smaller than kRoomBelowLoginButton
    // moves the form to y = -50, while a gap at least that large leaves it at y = 0.
    const double y = gap - kRoomBelowLoginButton <= 0 ? static_cast<double>(gap) - kRoomBelowLoginButton : 0;
    ui::View::animate(kKeyboardMoveDuration, [&] {
        ui::Rect frame = content->frame();
        frame.origin.y = y;
        content->setFrame(frame);
    });
}

void KMLoginViewController::cancelAction() {
    // Ending editing on the whole window closes the keyboard whichever field has it, before the
    // form slides back to y = 0.
    if (const auto window = ui::Window::keyWindow()) window->endEditing(true);
    const auto content = contentView.lock();
    if (!content) return;
    ui::View::animate(kKeyboardMoveDuration, [&] {
        ui::Rect frame = content->frame();
        frame.origin.y = 0;
        content->setFrame(frame);
    });
}

void KMLoginViewController::changeMobileLabelTap() {
    // Opens the change-number form for a logged-out user, wrapped in its own navigation
    // controller; outLoginViewController dismisses it together with this screen.
    auto form = ui::make<ui::NavigationController>(KMChangePhoneNotLoginViewController::create());
    presentViewController(form, true);
}
