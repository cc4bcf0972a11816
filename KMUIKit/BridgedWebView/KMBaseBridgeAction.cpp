/*
 * Keeps an action alive and tied to one command's web view and responder from _startCommand until
 * finishWithResult, which builds the {"code","message","data"} answer once. sendCommand and
 * getCurrentViewController reach the page and its screen through the same weak web view.
 */
#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

#include <boost/json/object.hpp>

#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"

void KMBaseBridgeAction::_startCommand(const KMPageRelay::Data& data, const std::shared_ptr<KMBridgedWebView>& bridge,
                                       const KMPageRelay::Responder& responder) {
    safeSelf = shared_from_this();
    bridgeView = bridge;
    callback = responder;
    // With no web view, the action is told that its page is not visible.
    startCommand(data, bridge && bridge->forgroundModel());
}

void KMBaseBridgeAction::startCommand(const KMPageRelay::Data& data, bool) { startCommand(data); }

const boost::json::object* KMBaseBridgeAction::inputObject(const KMPageRelay::Data& data) {
    return data ? data->if_object() : nullptr;
}

void KMBaseBridgeAction::finishWithResult(const std::optional<boost::json::value>& result, std::int64_t code,
                                          const std::string& message) {
    // Released last: this may be the action's final owner.
    const auto keepAliveUntilReturn = std::move(safeSelf);
    if (!bridgeView.lock() || !callback) return;
    boost::json::object answer;
    answer["code"] = code;
    answer["message"] = message;
    if (result) answer["data"] = *result;
    // The responder is taken out and cleared before it runs. A second finishWithResult, even one
    // made from inside the responder, then finds no callback and sends nothing, without relying on
    // a moved-from function being empty.
    const KMPageRelay::Responder responder = std::move(callback);
    callback = nullptr;
    responder(boost::json::value(std::move(answer)));
}

void KMBaseBridgeAction::sendCommand(const std::string& name, const KMPageRelay::Data& params) {
    if (auto webView = bridgeView.lock()) webView->sendCommand(name, params);
}

std::shared_ptr<ui::ViewController> KMBaseBridgeAction::getCurrentViewController() const {
    auto webView = bridgeView.lock();
    return webView ? webView->viewController.lock() : nullptr;
}
