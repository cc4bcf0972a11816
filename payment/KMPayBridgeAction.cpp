/*
 * Runs the page's "pay" action. It picks WeChat Pay or Alipay from "type", starts a KMPayManager
 * with the "data" fields, and keeps that manager as the running payment with this action as its
 * delegate. When the manager reports, it is dropped and the page is answered {"result": bool}.
 */
#include "payment/KMPayBridgeAction.h"

#include <boost/json/object.hpp>

#include "payment/KMPayManager.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

void KMPayBridgeAction::startCommand(const KMPageRelay::Data& data) {
    const boost::json::object* input = inputObject(data);
    const boost::json::value* type = input ? input->if_contains("type") : nullptr;
    const boost::json::value* fields = input ? input->if_contains("data") : nullptr;
    // A missing "data" becomes a JSON null, which both init functions reject, so the page is
    // answered {"result": false}.
    const boost::json::value payment = fields ? *fields : boost::json::value();
    std::shared_ptr<KMPayManager> manager;
    if (type && type->is_string() && type->get_string() == "weixin") {
        if (!sdk::WeChat::shared().isWXAppInstalled()) {
            ui::AlertController::create("提示", "您的微信版本过低或未安装，无法支付！", {}, "确定")->show();
            return;
        }
        manager = KMPayManager::initWithWXInfo(payment);
    } else if (type && type->is_string() && type->get_string() == "alipay") {
        manager = KMPayManager::initWithAlipayInfo(payment);
    } else {
        return;
    }
    // Payment fields the payment service cannot take start nothing: nothing will report, so
    // the page learns at once that nothing was paid.
    if (!manager) return onPayResult(false);
    // Clearing the earlier manager's delegate keeps its late results from answering this page
    // again.
    if (payManager) payManager->delegate.reset();
    payManager = manager;
    payManager->delegate = std::static_pointer_cast<KMPayBridgeAction>(shared_from_this());
}

void KMPayBridgeAction::onPayResult(bool succeeded) {
    // Kept until this returns: the manager may be reporting from inside itself.
    const auto manager = std::move(payManager);
    payManager = nullptr;
    if (manager) manager->delegate.reset();
    // The screen is looked up before the answer is sent, and that screen is the one told it will
    // appear.
    const auto screen = getCurrentViewController();
    boost::json::object result;
    result["result"] = succeeded;
    finishWithResult(boost::json::value(std::move(result)), 0, "返回成功");
    if (screen) screen->viewWillAppear(true);
}
