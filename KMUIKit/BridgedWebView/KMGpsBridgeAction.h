#pragma once

#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// The action "gps": the last accepted position of the location cache, in the map's offset
// coordinates, while the user allows positions.
class KMGpsBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "gps"; }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
