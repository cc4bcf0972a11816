#pragma once

#include <boost/json/fwd.hpp>
#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "KMUIKit/KMShareDelegate.h"

class KMShareActionSheet;

// "share": offers the page's "title", "message" and "url" for sharing to WeChat and answers
// with {"result"} once the share sheet knows whether the share went through. A command
// without input opens nothing and is not answered.
class KMShareAction : public KMBaseBridgeAction, public KMShareDelegate {
public:
    static std::string actionName() { return "share"; }
    static bool singleForWebview() { return true; }

    std::shared_ptr<KMShareActionSheet> shareSheet;   // the open sheet, until its result

    using KMBaseBridgeAction::startCommand;
    void startCommand(const KMPageRelay::Data& data) override;
    void onShareResult(bool succeeded) override;
};
