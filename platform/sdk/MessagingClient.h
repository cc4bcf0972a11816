#pragma once

#include <string>

namespace sdk {

// Stand-in for the instant-messaging service's client: the shared instance the application
// starts once with its application key. UI thread only.
class MessagingClient {
public:
    // The settings key of the messaging application key; its registered default is the
    // built-in key.
    static constexpr const char* kAppKeySetting = "messaging.app_key";

    static MessagingClient& shared();
    static std::string appKeyFromSettings();

    void initWithAppKey(const std::string& appKey);
    bool isInitialised() const { return !appKey_.empty(); }
    const std::string& appKey() const { return appKey_; }

private:
    MessagingClient() = default;

    std::string appKey_;
};

}  // namespace sdk
