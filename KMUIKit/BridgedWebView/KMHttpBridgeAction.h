#pragma once

#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"

// The action "http": a call to the service's API for the page, through the API client (with
// its common parameters), answered with the server's whole JSON answer and the HTTP status.
// "url" is trimmed and must stay on the service's hosts (KMBridgeHostPolicy::mayRequest);
// "postdata", an object of form fields sent as text, makes the call a multipart POST. An
// address or form that may not be sent is answered as a transport failure, and nothing goes
// out.
class KMHttpBridgeAction : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "http"; }

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
};
