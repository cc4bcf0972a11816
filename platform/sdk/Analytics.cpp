/*
 * Keeps the analytics start settings and page-view log in a shared value for tests to read; the
 * setters only store what the application passed.
 */
#include "platform/sdk/Analytics.h"

#include "platform/base/Settings.h"
#include "platform/base/SharedValue.h"

namespace sdk {

Analytics& Analytics::shared() {
    // Each fresh client (at first use and after a reset) registers the same built-in default.
    static base::SharedValue<Analytics> analytics([] {
        base::Settings::shared().registerDefault(kAppKeySetting, "5a77e10574a64c36bd06cff6");
        return Analytics();
    });
    return *analytics;
}

std::string Analytics::appKeyFromSettings() {
    shared();   // registers the built-in default
    return base::Settings::shared().value(kAppKeySetting);
}

void Analytics::setCrashReportEnabled(bool enabled) { crashReportEnabled_ = enabled; }

void Analytics::setAppVersion(std::string version) { appVersion_ = std::move(version); }

void Analytics::startWithAppKey(std::string appKey, int reportPolicy, std::optional<std::string> channelId) {
    // Each call replaces all four values, so the last start wins.
    started_ = true;
    appKey_ = std::move(appKey);
    reportPolicy_ = reportPolicy;
    channelId_ = std::move(channelId);
}

void Analytics::setBackgroundTaskEnabled(bool enabled) { backgroundTaskEnabled_ = enabled; }

void Analytics::beginLogPageView(const std::string& pageName) {
    pageViews_.push_back({PageView::Kind::Begin, pageName});
}

void Analytics::endLogPageView(const std::string& pageName) {
    // Begins and ends are logged as separate entries in call order, without pairing, so an
    // unmatched end is still recorded.
    pageViews_.push_back({PageView::Kind::End, pageName});
}

}  // namespace sdk
