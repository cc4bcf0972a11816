/*
 * Records each payment passed to payOrder and keeps only the newest one's completion; finishInPage
 * ends that payment, and returnURL builds a URL that processOrderWithPaymentResult parses back
 * into a result dictionary. Every completion is posted to the UI run loop, never called directly.
 */
#include "platform/sdk/Alipay.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"

namespace sdk {

Alipay& Alipay::shared() {
    static base::SharedValue<Alipay> alipay([] { return Alipay(); });
    return *alipay;
}

boost::json::object Alipay::result(const std::string& resultStatus, const std::string& memo) {
    return {{"resultStatus", resultStatus}, {"memo", memo}, {"result", ""}};
}

void Alipay::payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock completion) {
    endOpenPayment();   // one payment at a time: a new one replaces the one not finished
    payments_.push_back({orderString, fromScheme, std::move(completion)});
}

void Alipay::endOpenPayment() {
    // Only the last payment can still be open, so clearing its completion ends it; older ones were
    // cleared when replaced.
    if (!payments_.empty()) payments_.back().completion = nullptr;
}

bool Alipay::finishInPage(const std::string& resultStatus, const std::string& memo) {
    if (payments_.empty() || !payments_.back().completion) return false;
    // The completion moves into the posted task before endOpenPayment clears the slot, so the
    // payment is no longer open now while its result arrives on a later run-loop turn.
    base::postToMain([completion = std::move(payments_.back().completion), answer = result(resultStatus, memo)] {
        completion(answer);
    });
    endOpenPayment();
    return true;
}

std::string Alipay::returnURL(const std::string& scheme, const std::string& resultStatus, const std::string& memo) {
    const std::string json = boost::json::serialize(result(resultStatus, memo));
    // Percent-encoding all but unreserved characters carries the JSON as the query, which query()
    // decodes back for parsing.
    return scheme + "://safepay/?" + boost::urls::encode(json, boost::urls::unreserved_chars);
}

void Alipay::processOrderWithPaymentResult(const std::string& url, CompletionBlock completion) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed || parsed->encoded_host() != "safepay" || !completion) return;
    endOpenPayment();   // the user came back from Alipay: its own completion is not called
    boost::system::error_code error;
    const auto value = boost::json::parse(parsed->query(), error);
    if (error || !value.is_object()) return;
    base::postToMain([completion = std::move(completion), answer = value.as_object()] { completion(answer); });
}

}  // namespace sdk
