#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sdk {

// Stand-in for the usage-analytics client: takes the start settings and the page views the
// application reports, and keeps them for tests to read. UI thread only.
class Analytics {
public:
    // The settings key of the analytics application key; its registered default is the
    // application's built-in key.
    static constexpr const char* kAppKeySetting = "analytics.app_key";

    struct PageView {
        enum class Kind { Begin, End };
        Kind kind = Kind::Begin;
        std::string pageName;
        bool operator==(const PageView&) const = default;
    };

    static Analytics& shared();
    // The application key from base::Settings.
    static std::string appKeyFromSettings();

    // Start settings.
    void setCrashReportEnabled(bool enabled);
    void setAppVersion(std::string version);
    void startWithAppKey(std::string appKey, int reportPolicy, std::optional<std::string> channelId);
    void setBackgroundTaskEnabled(bool enabled);

    // Page views, named by the screen's class name.
    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);

    // What was reported (tests).
    bool isStarted() const { return started_; }
    const std::string& appKey() const { return appKey_; }
    int reportPolicy() const { return reportPolicy_; }
    const std::optional<std::string>& channelId() const { return channelId_; }
    bool crashReportEnabled() const { return crashReportEnabled_; }
    const std::string& appVersion() const { return appVersion_; }
    bool backgroundTaskEnabled() const { return backgroundTaskEnabled_; }
    const std::vector<PageView>& pageViews() const { return pageViews_; }

private:
    Analytics() = default;

    bool started_ = false;
    std::string appKey_;
    int reportPolicy_ = 0;
    std::optional<std::string> channelId_;
    bool crashReportEnabled_ = false;
    std::string appVersion_;
    bool backgroundTaskEnabled_ = true;
    std::vector<PageView> pageViews_;
};

}  // namespace sdk
