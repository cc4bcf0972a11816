#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// "nativesupport": lists the names of the actions that the page's web view answers.
class KMNativeSupportAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "nativesupport"; }
    static bool singleForWebview() { return true; }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
