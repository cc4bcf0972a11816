#pragma once

#include <memory>
#include <string>

#include "KMUIKit/KMBaseViewController.h"
#include "account/KMPhoneNumberView.h"
#include "account/KMVerifyCodeCountdown.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

class KMVcodeLoginModel;

// A logged-in user moves the account to a new number: old and new number, a code sent to the
// new number, submit. On success the answer refreshes the shared profile and the screen goes
// back. Built in code; pushed by the profile page.
class KMChangeUserPhoneViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMChangeUserPhoneViewController> create();
    ~KMChangeUserPhoneViewController() override;

    std::shared_ptr<KMPhoneNumberView> phone;          // the old number
    std::shared_ptr<KMPhoneNumberView> changedPhone;   // the new number
    std::shared_ptr<ui::TextField> codeTextField;
    std::shared_ptr<ui::Button> sendCode;     // tag kSendCodeTag
    std::shared_ptr<ui::Button> sendButton;   // tag kSendButtonTag
    // The last code answer that counted as sent.
    std::shared_ptr<KMVcodeLoginModel> vCodeModel;
    bool isWaitingVerfyCode = false;

    // The target of both buttons, told apart by the sender's tag.
    void buttonClick(ui::Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "KMChangeUserPhoneViewController"; }

    static constexpr int kSendCodeTag = 1;
    static constexpr int kSendButtonTag = 2;

protected:
    KMChangeUserPhoneViewController() = default;

private:
    void loadBaseView();
    void checkTextfields();
    void showVerfycodeButtonStatus();
    void getVerifyCode();
    void submit();
    void showCountdown(std::int64_t seconds);
    void countdownTick();
    void showReady();

    KMVerifyCodeCountdown countdown_;
};
