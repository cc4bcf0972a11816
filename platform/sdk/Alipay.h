#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <string>
#include <vector>

namespace sdk {

// Stand-in for the Alipay client library. payOrder hands a signed order text to Alipay; the
// Alipay application takes over and later opens "<fromScheme>://safepay/?<result>", which the
// application passes to processOrderWithPaymentResult. When the Alipay application is not
// installed the payment runs in Alipay's own page and payOrder's completion gets the result.
// Results are dictionaries with "resultStatus" ("9000" paid, "6001" cancelled, ...), "memo"
// and "result". Completions always run later on the run loop. The library keeps the
// completion of the open payment until that payment ends (in its page, by a return URL) or a
// new payment replaces it. UI thread only.
class Alipay {
public:
    using CompletionBlock = std::function<void(const boost::json::object& resultDic)>;

    struct Payment {
        std::string orderString;
        std::string fromScheme;
        CompletionBlock completion;
    };

    static Alipay& shared();

    void payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock completion);
    // Reads the result out of a "safepay" URL and hands it to the completion; a URL of another
    // host, or without a readable result, is ignored.
    void processOrderWithPaymentResult(const std::string& url, CompletionBlock completion);

    // Control surface (tests).
    bool installed = true;
    // Every payment handed over, oldest first; only the open one still has its completion.
    const std::vector<Payment>& payments() const { return payments_; }
    // Ends the last payment in Alipay's page (not installed): its completion gets the result.
    bool finishInPage(const std::string& resultStatus, const std::string& memo = {});
    // The URL with which the Alipay application returns to `scheme`.
    static std::string returnURL(const std::string& scheme, const std::string& resultStatus,
                                 const std::string& memo = {});
    static boost::json::object result(const std::string& resultStatus, const std::string& memo);

private:
    Alipay() = default;
    void endOpenPayment();

    std::vector<Payment> payments_;
};

}  // namespace sdk
