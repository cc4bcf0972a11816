/*
 * Resolves the API host, key and base URL from settings, and each falls back to a built-in value.
 * It also builds https URLs from a host with an optional port. productionBaseURL returns the base
 * URL setting as it stands. Otherwise it builds the URL from productionHost, which takes the
 * authority of that same setting first and the host setting second.
 */
#include "KMKit/Network/KMAPISettings.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "platform/base/Settings.h"

namespace KMAPISettings {

namespace {

constexpr const char* kBuiltInHost = "api.kamuro.cn";
constexpr const char* kBuiltInKey = "kmwqak";

// An empty setting counts as unset, so a setting can't clear a value to empty.
std::string settingOr(const char* key, const char* builtIn) {
    std::string value = base::Settings::shared().value(key);
    return value.empty() ? builtIn : value;
}

}  // namespace

std::string productionHost() {
    // A base URL that replaces the production one names the host in use.
    const std::string baseURL = base::Settings::shared().value(kBaseURLSetting);
    const auto replaced = boost::urls::parse_uri(baseURL);
    if (replaced && !replaced->encoded_authority().empty()) return std::string(replaced->encoded_authority());
    return settingOr(kHostSetting, kBuiltInHost);
}

std::string apiKey() { return settingOr(kKeySetting, kBuiltInKey); }

std::string productionBaseURL() {
    std::string override = base::Settings::shared().value(kBaseURLSetting);
    if (!override.empty()) return override;
    return baseURLForHost(productionHost()).value_or(std::string());
}

std::optional<std::string> httpsURL(std::string_view host, std::string_view path) {
    auto authority = boost::urls::parse_authority(host);
    if (!authority || authority->has_userinfo() || authority->host().empty()) return std::nullopt;
    boost::urls::url url;
    url.set_scheme("https");
    url.set_encoded_authority(authority->buffer());
    // Boost.URL writes a lone "/" path as "/./"; the root path is an empty absolute path.
    if (path == "/")
        url.set_path_absolute(true);
    else
        url.set_encoded_path(path);
    return std::string(url.buffer());
}

std::optional<std::string> baseURLForHost(std::string_view host) { return httpsURL(host, "/slapi/"); }

}  // namespace KMAPISettings
