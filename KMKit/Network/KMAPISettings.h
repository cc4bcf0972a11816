#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the API lives and the key it expects. Each value is a setting (base::Settings) whose
// default is the value built into the application.
namespace KMAPISettings {

inline constexpr const char* kHostSetting = "api_host";
inline constexpr const char* kKeySetting = "api_key";
// A whole base URL that replaces the production one (a staging server, or a test's loopback server).
inline constexpr const char* kBaseURLSetting = "api_base_url";

// The api_host setting, or the built-in host; while the base URL setting replaces the
// production URL, the host (with its port) of that URL.
std::string productionHost();
std::string apiKey();
// The base URL setting when set, else https://<production host>/slapi/.
std::string productionBaseURL();
// https://<host><path> for a host name or address with an optional port; nullopt when the
// text is not one.
std::optional<std::string> httpsURL(std::string_view host, std::string_view path);
// https://<host>/slapi/ for a host name or address with an optional port; nullopt when the
// text is not one.
std::optional<std::string> baseURLForHost(std::string_view host);

}  // namespace KMAPISettings
