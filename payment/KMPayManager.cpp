/*
 * Hands a server-prepared payment to the Alipay or WeChat library and turns whatever comes back
 * into one call on the delegate. Each manager observes its own result notification and the return
 * to the foreground. A result cancels pending delayed checks and reports success or failure. A
 * return schedules a server check through the delegate after kCheckDelay. Observers and delayed
 * calls are keyed by this object and removed in the destructor, and the callbacks hold only weak
 * references, so a dropped manager stops reporting.
 */
#include "payment/KMPayManager.h"

#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "app/AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/sdk/Alipay.h"
#include "platform/sdk/WeChat.h"

namespace {

constexpr const char* kAlipayResult = "ali_pay_response";
constexpr const char* kWeChatResult = "wx_pay_response";
constexpr const char* kCheckCall = "realCheckPayState";
constexpr std::int64_t kAlipaySuccess = 9000;

// A text as URL scheme: a letter, then letters, digits, "+", "-" or ".".
bool isURLScheme(const std::string& text) {
    // For example "wx1a.b" passes, while "1wx" (digit first), "wx_1" (underscore) and "" fail.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

// The integer value of a text or a number; 0 for anything else.
std::int64_t integerOf(const boost::json::value* value) {
    if (!value) return 0;
    if (const auto* text = value->if_string()) return base::text::integerValue(*text);
    if (const auto* integer = value->if_int64()) return *integer;
    if (const auto* unsignedInteger = value->if_uint64())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(*unsignedInteger, std::numeric_limits<std::int64_t>::max()));
    if (const auto* real = value->if_double()) {
        // The negated comparison also sends NaN to 0. Values in range are truncated toward zero,
        // so 3.9 gives 3 and -3.9 gives -3.
        if (!(*real > -9.2e18 && *real < 9.2e18)) return 0;
        return static_cast<std::int64_t>(*real);
    }
    return 0;
}

std::string infoText(const boost::json::object& info, const char* key) {
    const auto* value = info.if_contains(key);
    const auto* text = value ? value->if_string() : nullptr;
    return text ? std::string(*text) : std::string();
}

}  // namespace

std::shared_ptr<KMPayManager> KMPayManager::initWithAlipayInfo(const boost::json::value& info) {
    const auto* orderString = info.if_string();
    if (!orderString || orderString->empty()) return nullptr;
    std::shared_ptr<KMPayManager> manager(new KMPayManager());
    // The library keeps the manager for as long as it keeps the completion.
    sdk::Alipay::shared().payOrder(std::string(*orderString), AppDelegate::kAlipayScheme,
                                   [manager](const boost::json::object& result) { manager->aliPayResponse(result); });
    manager->observe(kAlipayResult, &KMPayManager::aliPayNotify);
    return manager;
}

std::shared_ptr<KMPayManager> KMPayManager::initWithWXInfo(const boost::json::value& info) {
    const auto* fields = info.if_object();
    if (!fields) return nullptr;
    const std::string appId = infoText(*fields, "appid");
    // This is checked before anything else, so a rejected appid neither creates a manager nor
    // touches the application's WeChat identity.
    if (!isURLScheme(appId)) return nullptr;
    std::shared_ptr<KMPayManager> manager(new KMPayManager());
    if (const auto application = AppDelegate::shared()) application->setWxSchema(appId);
    auto& wechat = sdk::WeChat::shared();
    wechat.registerApp(appId);
    sdk::WXPayReq request;
    request.partnerId = infoText(*fields, "partnerid");
    request.prepayId = infoText(*fields, "prepayid");
    request.nonceStr = infoText(*fields, "noncestr");
    // A missing or non-numeric timestamp sends 0, and values are clamped into the uint32 range: -5
    // becomes 0 and 5000000000 becomes 4294967295.
    request.timeStamp = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(integerOf(fields->if_contains("timestamp")), 0, std::numeric_limits<std::uint32_t>::max()));
    request.package = infoText(*fields, "package");
    request.sign = infoText(*fields, "sign");
    wechat.sendPayReq(request);
    manager->observe(kWeChatResult, &KMPayManager::wxResponse);
    return manager;
}

KMPayManager::~KMPayManager() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::DelayedCalls::cancelAll(this);
}

void KMPayManager::observe(const char* resultName, void (KMPayManager::*handler)(const base::Notification&)) {
    auto& center = base::NotificationCenter::defaultCenter();
    const std::weak_ptr<KMPayManager> weak = weak_from_this();
    // The observer is keyed by this so the destructor can remove it, and the lambda locks a weak
    // reference and does nothing once the manager is gone.
    center.addObserver(this, resultName, [weak, handler](const base::Notification& notification) {
        if (const auto self = weak.lock()) ((*self).*handler)(notification);
    });
    center.addObserver(this, base::kApplicationWillEnterForeground, [weak](const base::Notification&) {
        if (const auto self = weak.lock()) self->checkPayState();
    });
}

void KMPayManager::aliPayNotify(const base::Notification& notification) {
    const auto* result = static_cast<const boost::json::object*>(notification.object.get());
    // A notification without an object reads as an empty result, whose missing resultStatus gives
    // 0 and so a failure.
    aliPayResponse(result ? *result : boost::json::object());
}

void KMPayManager::aliPayResponse(const boost::json::object& result) {
    // Cancelling first stops a check scheduled by an earlier return from firing after the result.
    base::DelayedCalls::cancelAll(this);
    report(integerOf(result.if_contains("resultStatus")) == kAlipaySuccess);
}

void KMPayManager::wxResponse(const base::Notification& notification) {
    base::DelayedCalls::cancelAll(this);
    const auto* response = static_cast<const sdk::WXBaseResp*>(notification.object.get());
    // Only errCode 0 counts as success, and a missing response is a failure.
    report(response && response->errCode == 0);
}

void KMPayManager::checkPayState() {
    // Each return schedules its own check; a result cancels them all.
    base::DelayedCalls::perform(this, kCheckCall, kCheckDelay, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->realCheckPayState();
    });
}

void KMPayManager::realCheckPayState() {
    const auto listener = delegate.lock();
    // Nothing happens if the delegate has expired.
    if (auto* checker = dynamic_cast<KMPayManagerCheckDelegate*>(listener.get())) checker->checkPayState();
}

void KMPayManager::report(bool succeeded) {
    // A result that arrives after the delegate is gone is dropped.
    if (const auto listener = delegate.lock()) listener->onPayResult(succeeded);
}
