#include "platform/sdk/MessagingClient.h"

#include "platform/base/Settings.h"
#include "platform/base/SharedValue.h"

namespace sdk {

MessagingClient& MessagingClient::shared() {
    static base::SharedValue<MessagingClient> client([] {
        base::Settings::shared().registerDefault(kAppKeySetting, "k7m2q9x4p1w8z");
        return MessagingClient();
    });
    return *client;
}

std::string MessagingClient::appKeyFromSettings() {
    shared();   // registers the built-in default
    return base::Settings::shared().value(kAppKeySetting);
}

void MessagingClient::initWithAppKey(const std::string& appKey) { appKey_ = appKey; }

}  // namespace sdk
