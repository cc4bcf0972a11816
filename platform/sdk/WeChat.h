#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace sdk {

// A request WeChat sends into the application (the application only acknowledges it).
struct WXBaseReq {
    virtual ~WXBaseReq() = default;
    std::string openID;
};

// What WeChat answers when it hands control back. errCode 0 is success, -2 the user cancelled.
struct WXBaseResp {
    virtual ~WXBaseResp() = default;
    int errCode = 0;
    std::string errStr;
};
// The answer to a payment request.
struct WXPayResp : WXBaseResp {
    std::string returnKey;
};
// The answer to a share request.
struct WXSendMessageResp : WXBaseResp {};

// The prepared payment the application hands to WeChat Pay.
struct WXPayReq {
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    std::uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
};

// A web page shared to a chat or to Moments.
struct WXShareReq {
    enum class Scene { Session = 0, Timeline = 1 };
    std::string title;
    std::string description;
    std::string webpageUrl;
    ui::ImagePtr thumbImage;   // the message's thumbnail; none sends the message without one
    Scene scene = Scene::Session;
};

// What the application implements to hear from WeChat.
class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const std::shared_ptr<WXBaseReq>& /*request*/) {}
    virtual void onResp(const std::shared_ptr<WXBaseResp>& /*response*/) {}
};

// Stand-in for the WeChat client library. The application registers its identifier, asks
// whether WeChat is installed, sends payment and share requests (WeChat opens; nothing is
// answered inside the call) and hands back the URL with which WeChat returns, which this
// library turns into a response for the delegate. Tests play WeChat through the control
// surface: whether it is installed, what was sent, and the URL it returns with. UI thread only.
class WeChat {
public:
    // The settings key of the WeChat application identifier; its registered default is the
    // built-in identifier.
    static constexpr const char* kAppIdSetting = "wechat.app_id";

    static WeChat& shared();
    static std::string appIdFromSettings();

    bool registerApp(const std::string& appId);
    bool isWXAppInstalled() const { return installed_; }
    // False (nothing sent) while WeChat is not installed or no identifier is registered.
    bool sendPayReq(const WXPayReq& request);
    bool sendShareReq(const WXShareReq& request);
    // A URL by which WeChat returned: its scheme must be a registered identifier; "pay" and
    // "share" returns become responses for the delegate, a "request" return becomes a request.
    // False for any other URL, and nothing is told.
    bool handleOpenURL(const std::string& url, const std::shared_ptr<WXApiDelegate>& delegate);

    // Control surface (tests).
    void setInstalled(bool installed) { installed_ = installed; }
    const std::vector<std::string>& registeredAppIds() const { return registered_; }
    const std::vector<WXPayReq>& payRequests() const { return payRequests_; }
    const std::vector<WXShareReq>& shareRequests() const { return shareRequests_; }
    // The URL WeChat opens to return to the application with identifier `appId`:
    // "<appId>://pay/?errCode=<code>" and the like; kind is "pay", "share" or "request".
    static std::string returnURL(const std::string& appId, const std::string& kind, int errCode = 0);

private:
    WeChat() = default;

    bool installed_ = true;
    std::vector<std::string> registered_;
    std::vector<WXPayReq> payRequests_;
    std::vector<WXShareReq> shareRequests_;
};

}  // namespace sdk
