// The page bridge's address checks. The first byte chooses whether plain http is allowed and
// whether the start-up configuration names a pages host; the rest is an address a page hands
// over. Beyond not crashing: whatever the checks let through is read again by libcurl's own URL
// parser (the one that makes the connection); unless libcurl refuses it, it must name an
// allowed scheme, one of the service's hosts and, for requests, no user information and the
// origin of an allowed base.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgeHostPolicy.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/net/Session.h"

namespace {

constexpr const char* kApiBase = "https://api.kamuro.cn/slapi/";
constexpr const char* kPagesBase = "https://m.kamuro.cn/h5/index.html";

// An address as libcurl reads it: scheme, host and port, lower case; none when it refuses it.
struct CurlAddress {
    std::string scheme;
    std::string host;
    std::string port;
    bool hasUser = false;
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

std::optional<CurlAddress> readByCurl(const std::string& address) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
    const auto scheme = part(url.get(), CURLUPART_SCHEME);
    const auto host = part(url.get(), CURLUPART_HOST);
    const auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return CurlAddress{base::text::toLower(*scheme), base::text::toLower(*host), *port,
                       part(url.get(), CURLUPART_USER).has_value() || part(url.get(), CURLUPART_PASSWORD).has_value()};
}

bool sameOrigin(const CurlAddress& address, const std::string& base) {
    const auto allowed = readByCurl(base);
    return allowed && address.scheme == allowed->scheme && address.host == allowed->host && address.port == allowed->port;
}

void checkPage(const std::string& address, bool allowHttp, bool pagesHost) {
    if (!KMBridgeHostPolicy::servesPage(address)) return;
    const auto read = readByCurl(address);
    if (!read) return;   // libcurl refuses it: the page is never loaded
    FUZZ_CHECK(read->scheme == "https" || (allowHttp && read->scheme == "http"));
    const bool serviceHost = read->host == "api.kamuro.cn" || (pagesHost && read->host == "m.kamuro.cn") ||
                             readByCurl(KMAPISettings::productionBaseURL())->host == read->host;
    FUZZ_CHECK(serviceHost);
}

void checkRequest(const std::string& address, bool pagesHost) {
    if (!KMBridgeHostPolicy::mayRequest(address)) return;
    const auto resolved = KMBFRequest::sharedRequestManager()->resolve(address);
    const std::string sent = resolved ? *resolved : address;
    const auto read = readByCurl(sent);
    if (!read) return;   // libcurl refuses it: nothing is sent anywhere
    FUZZ_CHECK(!read->hasUser);
    FUZZ_CHECK(sameOrigin(*read, kApiBase) || (pagesHost && sameOrigin(*read, kPagesBase)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    if (size < 1) return 0;
    const bool allowHttp = (data[0] & 1) != 0;
    const bool pagesHost = (data[0] & 2) != 0;
    base::Settings::shared().set(KMBridgeHostPolicy::kAllowHttpSetting, allowHttp ? "1" : "0");
    base::Settings::shared().set(KMAPISettings::kBaseURLSetting, kApiBase);
    FUZZ_CHECK(KMBFRequest::sharedRequestManager()->baseURL() == kApiBase);
    KMAppInitModel::sharedModel()->h5_base_url = pagesHost ? std::optional<std::string>(kPagesBase) : std::nullopt;
    const std::string address(reinterpret_cast<const char*>(data) + 1, size - 1);
    checkPage(address, allowHttp, pagesHost);
    checkRequest(address, pagesHost);
    return 0;
}
