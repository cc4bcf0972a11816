#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// "contents_user_reviews_info": tells the page when the user last accepted the review prompt
// ("lasttime", "lastversion", each only once stored) and the application's and the system's
// versions, so that the page can decide whether to prompt again.
class KMSentContentsInfoAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "contents_user_reviews_info"; }
    static bool singleForWebview() { return true; }

    // The user-defaults keys that the review prompt writes when the user accepts it.
    static constexpr const char* kLastVersionKey = "lastversion";
    static constexpr const char* kLastTimeKey = "lasttime";

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
