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

}  // namespace

bool KMBridgeHostPolicy::servesPage(const std::string& url) {
    const auto page = boost::urls::parse_uri(url);
    if (!page) return false;
    const bool secure = page->scheme_id() == boost::urls::scheme::https;
    const bool plain = page->scheme_id() == boost::urls::scheme::http;
    if (!secure && !(plain && base::Settings::shared().boolValue(kAllowHttpSetting))) return false;
    if (page->host().empty()) return false;
    const std::string host = base::text::toLower(page->host());
    const auto pagesBase = KMAppInitModel::sharedModel()->h5_base_url;
    return (pagesBase && hostOf(*pagesBase) == host) ||
           hostOf(KMBFRequest::sharedRequestManager()->baseURL()) == host ||
           hostOf(KMAPISettings::productionBaseURL()) == host;
}
