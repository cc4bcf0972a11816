#pragma once

#include <boost/json/fwd.hpp>
#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "platform/device/SmsComposer.h"

// "sendmessage": opens the system's text message composer over the page's screen with the
// page's recipient "sms_num" and body "sms_content" (both inside "data"). Answers at once,
// whether the composer opened or not; how the composer ends is not reported.
class KMSendMessageAction : public KMBaseBridgeAction, public device::SmsComposerDelegate {
public:
    static std::string actionName() { return "sendmessage"; }
    static bool singleForWebview() { return true; }

    // Keeps the action alive while its composer is open.
    std::shared_ptr<KMSendMessageAction> safeObject;

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
    void messageComposeViewController(device::SmsComposer& composer, device::MessageComposeResult result) override;

private:
    void openComposer(const boost::json::object& message);
};
