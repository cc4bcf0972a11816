/*
 * Answers, from parsed addresses, whether a page is one of the service's own and whether a page
 * may send an API call to an address. Both compare against the API base address and the start-up
 * "h5_base_url", read afresh at each call.
 */
#include "KMUIKit/BridgedWebView/KMBridgeHostPolicy.h"

#include <boost/url/parse.hpp>

#include <optional>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMBFRequest.h"
#include "platform/base/Settings.h"
#include "platform/base/Text.h"
#include "platform/net/Session.h"

namespace {

std::optional<std::string> hostOf(const std::string& url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed || parsed->host().empty()) return std::nullopt;
    return base::text::toLower(parsed->host());
}

// Scheme, host and port (the scheme's default when none is given), lower case; none for an
// address that is not http(s) or has no host.
std::optional<std::string> originOf(const boost::urls::url_view& url) {
    const auto scheme = url.scheme_id();
    if ((scheme != boost::urls::scheme::http && scheme != boost::urls::scheme::https) || url.encoded_host().empty())
        return std::nullopt;
    const auto port = url.has_port() ? url.port_number() : boost::urls::default_port(scheme);
    return base::text::toLower(url.scheme()) + "://" + base::text::toLower(url.encoded_host()) + ":" +
           std::to_string(port);
}

std::optional<std::string> originOf(const std::string& text) {
    const auto url = boost::urls::parse_absolute_uri(text);
    return url ? originOf(*url) : std::nullopt;
}

}  // namespace

bool KMBridgeHostPolicy::mayRequest(const std::string& address) {
    if (address.find('\\') != std::string::npos) return false;
    const auto reference = boost::urls::parse_uri_reference(address);
    if (!reference) return false;
    // A relative reference: a plain path is allowed, but "//host/path" has an authority and names
    // another host, so it is refused.
    if (!reference->has_scheme()) return !reference->has_authority();
    if (reference->has_userinfo()) return false;
    const auto origin = originOf(*reference);
    if (!origin) return false;
    const auto pagesBase = KMAppInitModel::sharedModel()->h5_base_url;
    return origin == originOf(KMBFRequest::sharedRequestManager()->baseURL()) ||
           (pagesBase && origin == originOf(*pagesBase));
}

bool KMBridgeHostPolicy::servesPage(const std::string& url) {
    const auto page = boost::urls::parse_uri(url);
    if (!page) return false;
    const bool secure = page->scheme_id() == boost::urls::scheme::https;
    const bool plain = page->scheme_id() == boost::urls::scheme::http;
    // Plain http passes only while the setting is on; any other scheme is refused.
    if (!secure && !(plain && base::Settings::shared().boolValue(kAllowHttpSetting))) return false;
    if (page->host().empty()) return false;
    const std::string host = base::text::toLower(page->host());
    const auto pagesBase = KMAppInitModel::sharedModel()->h5_base_url;
    // Hosts are compared in lower case and without port, so a matching host is served on any port.
    // The production API host is accepted too.
    return (pagesBase && hostOf(*pagesBase) == host) ||
           hostOf(KMBFRequest::sharedRequestManager()->baseURL()) == host ||
           hostOf(KMAPISettings::productionBaseURL()) == host;
}
