#pragma once

#include <memory>
#include <string>

#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "account/KMVerifyCodeCountdown.h"
#include "platform/device/SmsComposer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class KMVcodeLoginModel;

namespace base {
class Timer;
}

// Posted (no object, no user info) each time the log-in screen closes, after a log-in and
// after a cancel alike; receivers read isLogin on the shared profile to tell them apart.
inline constexpr const char* kUserIsLoginNotification = "userislogin";

// The log-in screen: the user types a mobile number, asks for a verification code, types it
// and logs in. Without a code the user may ask for a voice call, or send a text message the
// server prepared and be logged in automatically. A link opens the phone change without
// log-in. It draws its own bar and form (built by buildInterface, in place of an interface
// file) and holds its controls weakly; the view tree owns them.
class KMLoginViewController : public ui::ViewController,
                              public KMAlertSheetDelegate,
                              public KMAlertViewDelegate,
                              public device::SmsComposerDelegate,
                              public ui::TextFieldDelegate {
public:
    static std::shared_ptr<KMLoginViewController> create();
    ~KMLoginViewController() override;

    // Opens a new log-in screen: presented, animated, by the last screen of the key window's
    // navigation stack, or made the key window's root when the root is no navigation stack.
    static void goLoginViewController();
    // Closes the screen and posts kUserIsLoginNotification at once. Its timers stop; a second
    // call does nothing.
    void outLoginViewController();

    // The controls.
    std::weak_ptr<ui::TextField> phoneNumberField;
    std::weak_ptr<ui::TextField> verifyCodeField;
    std::weak_ptr<ui::Button> verifyCodeButton;
    std::weak_ptr<ui::Label> countDownLabel;
    std::weak_ptr<ui::ActivityIndicator> loadingView;
    std::weak_ptr<ui::Button> unReceiverButton;
    std::weak_ptr<ui::Button> loginButton;
    std::weak_ptr<ui::BarButtonItem> cancelLoginButton;
    std::weak_ptr<ui::NavigationBar> navigationBar;
    std::weak_ptr<ui::View> contentView;
    std::weak_ptr<ui::View> stateBarColorView;
    std::weak_ptr<ui::Label> promiseLabel;
    std::weak_ptr<ui::Label> changeMobileLabel;

    // The last code answer that counted as sent.
    std::shared_ptr<KMVcodeLoginModel> vCodeModel;
    bool isWaitingVerfyCode = false;
    int unReceiveGetCodeCount = 0;
    int unReceiveLoginCount = 0;
    // The screen's own busy indicator while it shows.
    std::weak_ptr<ui::ProgressIndicator> hud;

    // Actions of the controls.
    void onGetVerifyCode();
    void onLogin();
    void cancelLogin();
    void unReceiverAction();
    void cancelAction();
    void changeMobileLabelTap();

    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void messageComposeViewController(device::SmsComposer& composer, device::MessageComposeResult result) override;
    void textFieldDidBeginEditing(ui::TextField& textField) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "KMLoginViewController"; }

    // How the form moves over the keyboard.
    static constexpr double kKeyboardMoveDuration = 0.25;
    static constexpr double kRoomBelowLoginButton = 300;
    // When the not-received button appears, in ticks of a count-down.
    static constexpr int kUnReceiverTicks = 15;
    // The automatic log-in series after an SMS: an attempt every 5 s, four in all.
    static constexpr double kAutoLoginInterval = 5;
    static constexpr int kAutoLoginAttempts = 4;

protected:
    KMLoginViewController() = default;

private:
    // Builds the bar and the form, and wires the controls to their actions.
    void buildInterface();

    void checkTextfields();
    void showVerfycodeButtonStatus();
    void showLoading();
    void showReady();
    void showCountdown(std::int64_t seconds);
    void countdownTick();
    void startLogin(const std::string& mobile, const std::string& verifyCode);
    void relogin(const std::string& mobile, const std::string& verifyCode);
    // Checks the number and the code as both log-ins do; false (after the toast) when refused.
    bool checkLoginInput(const std::string& mobile, const std::string& verifyCode);
    void loginSucceeded();
    void createHUD();
    void hiddenHUD();
    void showVoiceCallConfirmation();
    void showMessageView();
    void unreceiverStartLogin();
    void stopUnReceiveLogin();
    std::string textOf(const std::weak_ptr<ui::TextField>& field) const;

    KMVerifyCodeCountdown countdown_;
    std::shared_ptr<base::Timer> countunReceiveTimer_;
    bool closed_ = false;
};
