#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

// The first screen: shows the start image and decides where the user goes first. Before the
// guide and agreement were accepted it shows the guide after 1 s; afterwards it fetches the
// start-up configuration and then goes to the city choice (no stored position), the start-up
// picture (one cached, still valid, and no push waiting) or the home. Each step replaces the
// window's root. On appearing it pings the API host; a failed ping moves the web-page base
// from http to https.
class KMSplashViewController : public ui::ViewController {
public:
    static std::shared_ptr<KMSplashViewController> create();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void displaySplashScreen();
    void goSplashScreenViewController();
    void showGuideViewController();

    // The rewrite of the web-page base after a failed ping: an http address becomes https;
    // any other text, a missing or malformed address included, is left as it is.
    static std::optional<std::string> baseURLAfterFailedPing(const std::optional<std::string>& base);

    static constexpr double kGuideDelay = 1.0;
    static constexpr const char* kGuidePassedKey = "sp_guide_need_skip_b2";
    static constexpr const char* kSplashIdKey = "display_splash_screen";

protected:
    KMSplashViewController() = default;

private:
    void routeAfterInit();
    std::shared_ptr<ui::ImageView> imageView_;
};
