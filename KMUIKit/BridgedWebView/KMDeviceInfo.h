#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// "deviceinfo": tells the page about the system, the device, the application's version and
// the persistent device id that the API calls carry too.
class KMDeviceInfo : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "deviceinfo"; }
    static bool singleForWebview() { return true; }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
