#pragma once

#include <string>

// Decides which pages the page bridge serves: pages whose address is on one of the service's
// own hosts (the host of the start-up configuration's "h5_base_url" and the API host) over
// https. Plain http is served on those hosts only while the setting "bridge_allow_http" is on
// (local test servers).
class KMBridgeHostPolicy {
public:
    KMBridgeHostPolicy() = delete;

    static bool servesPage(const std::string& url);
    // Whether a page may have the API client send to `address`: a path relative to the API
    // base address, or an absolute http(s) address on the origin of the API base or of
    // "h5_base_url". Never another scheme, an address naming another host (also as
    // "//host/path"), user information, or a backslash, which some readers take for a slash:
    // every call carries the envelope (API key, device id, position).
    static bool mayRequest(const std::string& address);

    static constexpr const char* kAllowHttpSetting = "bridge_allow_http";
};
