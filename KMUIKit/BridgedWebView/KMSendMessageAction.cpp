/*
 * Opens the text message composer for a "sendmessage" command, then answers the page with no data
 * and code 0. The delegate callback only dismisses the composer and gives up the action's hold on
 * itself. Whether the text was sent is never reported.
 */
#include "KMUIKit/BridgedWebView/KMSendMessageAction.h"

#include <boost/json/object.hpp>

#include "KMKit/Network/KMJSONText.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"

void KMSendMessageAction::startCommand(const KMPageRelay::Data& data) {
    const boost::json::object* input = inputObject(data);
    const boost::json::value* inner = input ? input->if_contains("data") : nullptr;
    if (inner && inner->is_object()) openComposer(inner->get_object());
    finishWithResult(std::nullopt, 0, "返回成功");
}

void KMSendMessageAction::openComposer(const boost::json::object& message) {
    if (!device::SmsComposer::canSendText()) return KMToast::showHUDWithText("您手机不支持发送短信！");
    const auto screen = getCurrentViewController();
    if (!screen) return;   // nothing to show the composer over
    auto composer = device::SmsComposer::create();
    // Without a number the user picks the recipient in the composer.
    if (std::string number = KMJSONText::textAt(message, "sms_num"); !number.empty()) composer->recipients = {std::move(number)};
    composer->body = KMJSONText::textAt(message, "sms_content");
    composer->messageComposeDelegate = KMKit::weakSelf(this);
    // Set only once the composer is sure to show, so a device that can't send text or has no
    // screen leaves nothing holding the action. The delegate callback releases it again.
    safeObject = std::static_pointer_cast<KMSendMessageAction>(shared_from_this());
    screen->presentViewController(composer, true);
}

void KMSendMessageAction::messageComposeViewController(device::SmsComposer& composer, device::MessageComposeResult) {
    // Released last: this may be the action's final owner.
    const auto keepAliveUntilReturn = std::move(safeObject);
    composer.dismissViewController(true);
}
