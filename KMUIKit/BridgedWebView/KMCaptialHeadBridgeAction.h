#pragma once

#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "platform/ui/BarButtonItem.h"

// "header" for the home's web-page tabs, whose bar is the home's: keeps the page's title and
// right button and, after every command, hands them to the tab page, which shows them in the
// home's bar. A tap on the button sends the page "click" with the id it gave.
class KMCaptialHeadBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "header"; }
    static bool singleForWebview() { return true; }

    std::optional<std::string> title;
    std::shared_ptr<ui::BarButtonItem> rightBarButton;
    boost::json::value rightActionUuid;   // as the page gave it; null when it gave none

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
    void onRightItemAction();
};
