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

    static constexpr const char* kAllowHttpSetting = "bridge_allow_http";
};
