#pragma once

#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "KMUIKit/KMBaseViewController.h"

// The screen that shows one web page, or one HTML text, in a bridged web view so that the page
// can call the application's actions. Its back button walks the page history before it leaves.
// Its class operations push the service's fixed pages.
class KMBridgedWebViewController : public KMBaseViewController {
public:
    // A screen that loads `url` (an address that does not parse shows nothing).
    static std::shared_ptr<KMBridgedWebViewController> initWithUrl(const std::string& url);
    // A screen that shows the HTML text `html`.
    static std::shared_ptr<KMBridgedWebViewController> initWithString(const std::string& html);

    std::shared_ptr<KMBridgedWebView> webView;
    std::optional<std::string> url;
    std::optional<std::string> htmlContent;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillPopback() override;

    // Each pushes, animated, a new screen on the navigation stack of `screen`.
    static void pushFAQViewController(const std::shared_ptr<ui::ViewController>& screen);
    static void pushAboutViewController(const std::shared_ptr<ui::ViewController>& screen);
    static void pushCarAvaliableViewController(const std::shared_ptr<ui::ViewController>& screen);
    static void pushOrderCommentViewController(const std::shared_ptr<ui::ViewController>& screen,
                                               const std::string& orderId);
    static void pushUserPayAgreementViewController(const std::shared_ptr<ui::ViewController>& screen,
                                                   const std::string& withURL, const std::string& title);
    static void pushBuyCouponViewController(const std::shared_ptr<ui::ViewController>& screen);
    static void pushBuyCashViewController(const std::shared_ptr<ui::ViewController>& screen);
    // Presents a new screen for `withUrl` over `screen`, its content moving in from the right.
    static void presentViewController(const std::shared_ptr<ui::ViewController>& screen, const std::string& withUrl);
    using KMBaseViewController::presentViewController;

    static constexpr double kRequestTimeout = 60;

protected:
    KMBridgedWebViewController() = default;
};
