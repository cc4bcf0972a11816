#pragma once

#include "KMUIKit/BridgedWebView/KMWebTabViewController.h"

// The wallet tab of the home: the service's wallet page, loaded once. The home's bar shows
// "我的钱包" from the start.
class KMCaptialViewController : public KMWebTabViewController {
public:
    void viewDidLoad() override;

protected:
    KMCaptialViewController() = default;
    std::string acceptedTitle() const override { return "钱包"; }
    std::string initialAddress() const override;
};
