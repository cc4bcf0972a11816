#pragma once

#include <boost/json/fwd.hpp>
#include <memory>

#include "payment/KMPayManagerDelegate.h"

namespace base {
struct Notification;
}  // namespace base

// One hand-off of a payment the server prepared: an Alipay order string to Alipay, or the
// WeChat Pay fields to WeChat. Every payment result that comes back (the library's completion,
// "ali_pay_response", "wx_pay_response") cancels pending checks and is told to the delegate;
// a return to the foreground asks the delegate to check with the server 0.5 s later unless a
// result comes first. It keeps reporting until its owner drops it.
class KMPayManager : public std::enable_shared_from_this<KMPayManager> {
public:
    static constexpr double kCheckDelay = 0.5;

    // Starts an Alipay payment; none (nothing started) unless `info` is a non-empty text.
    static std::shared_ptr<KMPayManager> initWithAlipayInfo(const boost::json::value& info);
    // Starts a WeChat Pay payment, switching the application's WeChat identity to the
    // payment's "appid"; none (nothing started or switched) unless `info` is an object whose
    // "appid" can serve as a URL scheme. The caller checks that WeChat is installed.
    static std::shared_ptr<KMPayManager> initWithWXInfo(const boost::json::value& info);

    std::weak_ptr<KMPayManagerDelegate> delegate;

    ~KMPayManager();

    void aliPayResponse(const boost::json::object& result);
    void aliPayNotify(const base::Notification& notification);
    void wxResponse(const base::Notification& notification);
    void checkPayState();
    void realCheckPayState();

protected:
    KMPayManager() = default;

private:
    void observe(const char* resultName, void (KMPayManager::*handler)(const base::Notification&));
    void report(bool succeeded);
};
