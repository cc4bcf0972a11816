#pragma once

#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "KMUIKit/KMHomeContainerViewController.h"

// A tab of the home that shows one web page of the service in a bridged web view. The page
// sets the home's bar with "header"; its document title goes to the home's bar too, and becomes
// the tab's own title only when it is the tab's accepted title. The page hears "pause" when
// the tab goes out of view and "resume" when it comes back.
class KMWebTabViewController : public KMHomeContainerViewController {
public:
    static constexpr double kRequestTimeout = 60;

    std::shared_ptr<KMBridgedWebView> webView;

    using KMHomeContainerViewController::setTitle;
    void setTitle(std::string title) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    KMWebTabViewController() = default;

    // The title that the tab takes as its own when its page shows it.
    virtual std::string acceptedTitle() const = 0;
    // The address loaded once when the view loads; empty for a tab that loads at each appearance.
    virtual std::string initialAddress() const { return {}; }
    // Loads the address with the default cache policy and a 60-second limit; nothing when empty.
    void load(const std::string& address);
};
