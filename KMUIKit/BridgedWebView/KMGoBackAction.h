#pragma once

#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// The action "goback": pops, animated, the top screen of the navigation stack that holds the
// page's screen (normally that screen itself).
class KMGoBackAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "goback"; }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
