#pragma once

#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "payment/KMPayManagerDelegate.h"

class KMPayManager;

// The action "pay": hands the page's prepared payment ("type" "weixin" or "alipay", the
// payment fields in "data") to WeChat Pay or Alipay and answers {"result"} when the payment
// service reports back; then tells the page's screen it will appear, so that the screen marks
// its page visible again. Without WeChat the user is told so and the page gets no answer;
// another type gets none either.
class KMPayBridgeAction : public KMBaseBridgeAction, public KMPayManagerDelegate {
public:
    static std::string actionName() { return "pay"; }
    static bool singleForWebview() { return true; }

    std::shared_ptr<KMPayManager> payManager;   // the running payment

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
    void onPayResult(bool succeeded) override;
};
