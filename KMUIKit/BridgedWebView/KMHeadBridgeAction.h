#pragma once

#include <boost/json/value.hpp>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// "header" for the web page screen: the page sets its screen's title and right bar button.
// The button's title is the page's text without surrounding blanks; a tap sends the page
// "click" with the id it gave for the button.
class KMHeadBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "header"; }
    static bool singleForWebview() { return true; }

    boost::json::value rightActionUuid;   // as the page gave it; null when it gave none

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
    void onRightItemAction();
};
