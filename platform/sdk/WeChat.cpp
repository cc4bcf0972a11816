/*
 * Keeps the WeChat library's state in one shared instance: the registered identifiers, whether
 * WeChat counts as installed, and the pay and share requests accepted so far. Sends are accepted
 * only once at least one identifier is registered. A return URL is accepted only when its scheme
 * matches a registered identifier; its host picks the response type and its errCode parameter
 * fills the response in.
 */
#include "platform/sdk/WeChat.h"

#include <algorithm>
#include <boost/url/parse.hpp>

#include "platform/base/Settings.h"
#include "platform/base/SharedValue.h"
#include "platform/base/Text.h"

namespace sdk {

WeChat& WeChat::shared() {
    // The settings default is registered inside the factory that builds the shared instance.
    static base::SharedValue<WeChat> wechat([] {
        base::Settings::shared().registerDefault(kAppIdSetting, "wx5e2b9c4f1a7d3e60");
        return WeChat();
    });
    return *wechat;
}

std::string WeChat::appIdFromSettings() {
    shared();   // registers the built-in default
    return base::Settings::shared().value(kAppIdSetting);
}

bool WeChat::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    // Registering the same identifier twice keeps a single entry; an empty identifier is refused
    // above and never stored.
    if (std::find(registered_.begin(), registered_.end(), appId) == registered_.end()) registered_.push_back(appId);
    return true;
}

bool WeChat::sendPayReq(const WXPayReq& request) {
    if (!installed_ || registered_.empty()) return false;
    payRequests_.push_back(request);
    return true;
}

bool WeChat::sendShareReq(const WXShareReq& request) {
    if (!installed_ || registered_.empty()) return false;
    shareRequests_.push_back(request);
    return true;
}

std::string WeChat::returnURL(const std::string& appId, const std::string& kind, int errCode) {
    return appId + "://" + kind + "/?errCode=" + std::to_string(errCode);
}

bool WeChat::handleOpenURL(const std::string& url, const std::shared_ptr<WXApiDelegate>& delegate) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return false;
    const std::string scheme(parsed->scheme());
    // A URL whose scheme is not a registered identifier is refused before any delegate is told.
    if (std::find(registered_.begin(), registered_.end(), scheme) == registered_.end()) return false;

    int errCode = 0;
    for (const auto& param : parsed->params()) {
        // A missing errCode leaves 0, success; when the parameter repeats, the last one wins.
        if (param.key == "errCode") errCode = static_cast<int>(base::text::integerValue(param.value));
    }
    // The host names the kind of return, in the form returnURL builds it.
    const std::string kind(parsed->encoded_host());
    std::shared_ptr<WXBaseResp> response;
    if (kind == "pay") {
        response = std::make_shared<WXPayResp>();
    } else if (kind == "share") {
        response = std::make_shared<WXSendMessageResp>();
    } else if (kind == "request") {
        // A request return ignores errCode and hands the delegate an empty request.
        if (delegate) delegate->onReq(std::make_shared<WXBaseReq>());
        return true;
    } else {
        return false;
    }
    response->errCode = errCode;
    if (delegate) delegate->onResp(response);
    return true;
}

}  // namespace sdk
