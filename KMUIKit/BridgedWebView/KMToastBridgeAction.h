#pragma once

#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// The action "toast": shows the page's "text" as a notice.
class KMToastBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "toast"; }
    static bool singleForWebview() { return true; }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
